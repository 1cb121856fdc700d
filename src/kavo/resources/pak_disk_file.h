#pragma once
// Files on disk behind the archive file system: the C runtime's stream
// operations on a PakFile handle, with the Windows text-mode reading (CR LF
// as LF, Ctrl-Z as the end) for streams opened without 'b' (a file read from its start whose
// UTF-16 mark says it holds no one-byte text is read as its bytes), and searches of a folder by a
// Windows wildcard pattern.
#include "kavo/resources/pak_interface.h"
#include "platform/file_system.h"

#include <string>
#include <vector>

namespace Kavo::PakDisk {

PakFile* Open(const char* name, const char* mode);
// Closes the stream and frees the handle; fclose's result.
int Close(PakFile* file);
int Seek(PakFile* file, int32_t offset, int origin);
int Tell(PakFile* file);
size_t Read(void* buffer, size_t element_size, size_t count, PakFile* file);
int GetC(PakFile* file);
// Two bytes, low first (one byte widened in text mode); kPakWEOF at the end.
int GetWC(PakFile* file);
int UnGetC(int character, PakFile* file);
char* GetS(char* buffer, int length, PakFile* file);
int Eof(PakFile* file);

class Search {
public:
    // The files of the pattern's folder that match it ('*' and '?', letter
    // case ignored); false when nothing matches.
    bool Start(const std::string& pattern, PakFindData* data);
    bool Next(PakFindData* data);

private:
    std::vector<platform::FindData> mFound;
    size_t mNext = 0;
};

} // namespace Kavo::PakDisk
