#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/crash_handler.h"

namespace platform {
struct CallFrame;
} // namespace platform

namespace Kavo {

class HTTPTransfer;

// The framework's crash report: what failed, where, the call stack, the registers, the system and
// the application, written to "crash.txt", put on the clipboard and shown in the crash window,
// from which it may be uploaded when an upload host is set. The core library's crash dump is
// the process's crash filter, so nothing installs this one by itself: a program may install
// UnhandledExceptionFilter as its crash filter, or call HandleCrash.
class CrashCatcher {
public:
    // A crash filter: the whole crash handling; the process then ends as the signal says.
    static void UnhandledExceptionFilter(const platform::CrashContext& context);
    // Builds, stores, copies and shows the report of the crash.
    static void HandleCrash(const platform::CrashContext& context);

    // The report's first twelve lines (each ending "\r\n") and its title "Exception at %04X:%08X".
    static std::string BuildReport(const platform::CrashContext& context,
                                   const std::vector<platform::CallFrame>& frames, std::string& title);
    // The exception's name by code; null for a code outside the table.
    static const char* GetExceptionName(uint32_t code);
    // The text after the last '\' or '/'; the whole text when neither occurs.
    static std::string GetFileNamePart(const std::string& path);
    // `count` hexadecimal digits of the text from `from`, most significant first; false on
    // anything else (or when the text is too short).
    static bool ParseHex(const std::string& text, size_t from, size_t count, uint32_t& out);
    // The stack as the symbol walker gives it (frame, program counter, function+displacement,
    // then the frame's first parameter words); empty for no frames.
    static std::string ImageHelpStackWalk(const std::vector<platform::CallFrame>& frames);
    // The stack by the frame-pointer chain from the crash's registers.
    static std::string IntelStackWalk(const platform::CrashContext& context);
    static std::string GetSysInfo();
    // Replaces the "SSSS:OOOOOOOO" addresses of the report by the symbols (and source lines) of
    // the map file text.
    static void ReplaceWithMapSymbols(std::string& report, const std::string& mapText);
    // The first "*.map" of the working folder applied to the report; nothing without one.
    static void GetMapFileLines(std::string& report);
    // "crash.txt" in the working folder: the report in text mode (every line feed stored as CR LF)
    // and one line end.
    static void WriteToFile(const std::string& report);

    // The crash window: the report with "Close Now", and "Send Report" before it when an upload
    // host is set. Returns when the user closed it or the upload ended.
    static void ShowErrorDialog(const std::string& title, const std::string& text);
    struct Button {
        std::string label;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool enabled = true;
    };
    // The crash window's buttons and where they sit in its 400 x 300 client area.
    static std::vector<Button> GetErrorDialogButtons();
    // The upload form and the request carrying it to the upload host.
    static std::string BuildUploadBody();
    static std::string BuildUploadRequest(const std::string& body);
    // The upload thread's body: sends the request through the transfer.
    static void SubmitReport();
    // The progress text after `ticks` seconds (no progress window shows it here).
    static std::string GetProgressText(int ticks);
    enum class ProgressStep {
        Wait,
        Close,
        Failed
    };
    // What the progress window does with the transfer's result code.
    static ProgressStep GetProgressStep(int resultCode);
    // Uploads under the progress rules: polls the transfer every 20 ms, offers Retry after a
    // failure; returns when the upload finished, was aborted or the user cancelled.
    static void RunSubmitProgress();

    static HTTPTransfer& GetTransfer();

    // Process-wide state.
    static inline bool sHasDemoFile = false;
    static inline std::string sDemoFileName;
    static inline std::string sErrorTitle;
    static inline std::string sErrorText;
    static inline bool sCloseRequested = false;
    // Host of the crash-report service, optionally with ":port"; nothing in the program sets it.
    static inline std::string sUploadHost;
    static inline std::string sUserText;
};

} // namespace Kavo
