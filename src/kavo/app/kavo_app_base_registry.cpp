// Registry settings: typed values in the current user's store, each read and write passing through
// the demo stream.
#include <cstring>
#include <string>

#include "kavo/app/kavo_app_base.h"
#include "kavo/app/registry_write_hold.h"
#include "platform/code_page.h"
#include "platform/host_path.h"
#include "kavo/log_line.h"
#include "platform/registry_store.h"

namespace Kavo {
namespace {

// The store's complaints go to the program's log.
platform::RegistryStore StoreOf(const std::string& registryKey) {
    // Each call builds a fresh store object, so a hold and its later release meet in the same
    // store through registryKey alone.
    return platform::RegistryStore(platform::RegistryStore::user_store_path(registryKey),
                                   [](const std::string& complaint) { LogLine("Registry", complaint); });
}

} // namespace

// An empty mRegistryKey in the hold means that nothing was held, and the destructor tests just
// that. No hold is taken while a demo is being recorded. The key is copied, so hold and release
// name the same store even if the application's key changes in between.
RegistryWriteHold::RegistryWriteHold(const KavoAppBase& app, Reach reach) : mReach(reach) {
    // Without a place for the store every write fails on its own, as it always did.
    if (app.mRecordingDemo || platform::RegistryStore::user_store_path(app.mRegistryKey).empty())
        return;
    mRegistryKey = app.mRegistryKey;
    StoreOf(mRegistryKey).hold();
}

RegistryWriteHold::~RegistryWriteHold() {
    if (mRegistryKey.empty())
        return;
    if (mReach == Reach::copy)
        StoreOf(mRegistryKey).release_to_copy();
    else
        StoreOf(mRegistryKey).release();
}

// Gives the store's path when the store reports left_alone(), and an empty string in the other
// cases, an unset registry key included.
std::string KavoAppBase::RegistryFileLeftAlone() const {
    if (mRegistryKey.empty())
        return {};
    const platform::RegistryStore store = StoreOf(mRegistryKey);
    return store.left_alone() ? platform::narrow_path(store.path()) : std::string();
}

// Splits a setting name at its last backslash into subkey and value name. With mRegistryKey
// "Demo", the name "Muted" gives "SOFTWARE\Demo" and "Muted", while "Scores\Best" gives
// "SOFTWARE\Demo\Scores" and "Best". A forward slash in the name does not split it.
std::pair<std::string, std::string> KavoAppBase::RegistryPath(const std::string& name) const {
    std::string key = "SOFTWARE\\" + mRegistryKey;
    // One trailing separator is dropped, so that joining a subkey below does not double it.
    if (key.back() == '\\' || key.back() == '/')
        key.pop_back();
    const size_t slash = name.rfind('\\');
    if (slash == std::string::npos)
        return {key, name};
    return {key + "\\" + name.substr(0, slash), name.substr(slash + 1)};
}

// During playback the store is not touched and the result comes from the demo. Otherwise the write
// happens first and its outcome is recorded after it, so that a replayed run can take the same
// branches as the recorded one.
bool KavoAppBase::RegistryWrite(const std::string& name, uint32_t type, const void* data, uint32_t length) {
    if (mRegistryKey.empty())
        return false;
    if (mPlayingDemo) {
        // After a close request, or when no sync command can be taken, the write reports success
        // and leaves the result bit unread.
        if (mCloseRequested)
            return true;
        if (!TakeSyncCommand())
            return true;
        return mDemoBuffer.ReadNumBits(1, false) != 0;
    }
    const auto [key, valueName] = RegistryPath(name);
    // A store that cannot be written fails like a key that cannot be opened.
    const bool written = StoreOf(mRegistryKey).write(key, valueName, type, data, length);
    if (mRecordingDemo) {
        WriteDemoCommand(false, 12);
        mDemoBuffer.WriteNumBits(written ? 1 : 0, 1);
    }
    return written;
}

bool KavoAppBase::RegistryRead(const std::string& name, uint32_t& type, void* data, uint32_t& length) {
    return RegistryReadKey(name, type, data, length, HKEY_CURRENT_USER);
}

// On entry length is the room in data, on success the size of the value. Playback must read the
// fields in the order the recording below writes them: found bit, type, length, bytes. A root key
// other than HKEY_CURRENT_USER counts as not found, though playback does not look at it.
bool KavoAppBase::RegistryReadKey(const std::string& name, uint32_t& type, void* data, uint32_t& length,
                                  uint32_t rootKey) {
    if (mRegistryKey.empty())
        return false;
    if (mPlayingDemo) {
        // The order of the tests matters: the bit may be read only once TakeSyncCommand has
        // succeeded.
        if (mCloseRequested || !TakeSyncCommand() || mDemoBuffer.ReadNumBits(1, false) == 0)
            return false;
        type = static_cast<uint32_t>(mDemoBuffer.ReadLong());
        std::string bytes;
        if (!ReadDemoBytes(static_cast<uint32_t>(mDemoBuffer.ReadLong()), bytes) || bytes.size() > length)
            return false;
        length = static_cast<uint32_t>(bytes.size());
        if (!bytes.empty())
            std::memcpy(data, bytes.data(), bytes.size());
        return true;
    }
    const auto [key, valueName] = RegistryPath(name);
    uint32_t foundType = 0;
    std::string bytes;
    bool found = rootKey == HKEY_CURRENT_USER && StoreOf(mRegistryKey).read(key, valueName, foundType, bytes);
    // A 10-byte value read into a 4-byte buffer returns false with length set to 10, while type
    // and data stay as they were.
    if (found) {
        // As the system call: a buffer too small fails and reports the length it needs.
        const bool fits = bytes.size() <= length;
        length = static_cast<uint32_t>(bytes.size());
        found = fits;
    }
    if (found) {
        type = foundType;
        // An empty value skips the copy because memcpy needs valid pointers even for zero bytes.
        if (!bytes.empty())
            std::memcpy(data, bytes.data(), bytes.size());
    }
    if (mRecordingDemo) {
        WriteDemoCommand(false, 11);
        mDemoBuffer.WriteNumBits(found ? 1 : 0, 1);
        if (found) {
            mDemoBuffer.WriteLong(static_cast<int32_t>(type));
            mDemoBuffer.WriteLong(static_cast<int32_t>(length));
            mDemoBuffer.WriteBytes(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
        }
    }
    return found;
}

// The caller's value changes only on success, which is how ReadFromRegistry keeps its defaults. A
// stored value of more than four bytes already fails the length check in RegistryReadKey.
bool KavoAppBase::RegistryReadInteger(const std::string& name, int32_t& value) {
    uint32_t type = 0;
    int32_t read = 0;
    uint32_t length = sizeof(read);
    if (!RegistryRead(name, type, &read, length) || type != REG_DWORD)
        return false;
    value = read;
    return true;
}

bool KavoAppBase::RegistryReadBoolean(const std::string& name, bool& value) {
    int32_t number = 0;
    if (!RegistryReadInteger(name, number))
        return false;
    value = number != 0;
    return true;
}

// The length covers the text alone, without a terminating zero.
bool KavoAppBase::RegistryWriteString(const std::string& name, const std::string& value) {
    return RegistryWrite(name, REG_SZ, value.data(), static_cast<uint32_t>(value.size()));
}

// The bytes are laid out low byte first whatever the host's order: 258, or 0x102, becomes 02 01 00
// 00. Shifting the unsigned form keeps negative values well defined, so -1 becomes four FF bytes.
bool KavoAppBase::RegistryWriteInteger(const std::string& name, int32_t value) {
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    return RegistryWrite(name, REG_DWORD, bytes, 4);
}

bool KavoAppBase::RegistryWriteBoolean(const std::string& name, bool value) {
    return RegistryWriteInteger(name, value ? 1 : 0);
}

// Goes straight to the store, neither recording the erasure nor asking the demo about it.
void KavoAppBase::RegistryEraseValue(const std::wstring& name) {
    if (mRegistryKey.empty())
        return;
    const auto [key, valueName] = RegistryPath(platform::cp1251::to_narrow(name));
    StoreOf(mRegistryKey).erase(key, valueName);
}

// Bypasses the demo stream, so the result can differ between a recording and its playback. The
// string receives the value, so there is no caller's buffer to outgrow.
bool KavoAppBase::RegistryReadDirect(const std::string& name, uint32_t& type, std::string& bytes) {
    if (mRegistryKey.empty())
        return false;
    const auto [key, valueName] = RegistryPath(name);
    return StoreOf(mRegistryKey).read(key, valueName, type, bytes);
}

bool KavoAppBase::RegistryWriteDirect(const std::string& name, uint32_t type, const void* data, uint32_t length) {
    if (mRegistryKey.empty())
        return false;
    const auto [key, valueName] = RegistryPath(name);
    return StoreOf(mRegistryKey).write(key, valueName, type, data, length);
}

std::string KavoAppBase::RegistryReadStringDirect(const std::string& name) {
    uint32_t type = 0;
    std::string text;
    if (!RegistryReadDirect(name, type, text) || type != REG_SZ)
        return {};
    return text;
}

bool KavoAppBase::RegistryWriteStringDirect(const std::string& name, const std::string& value) {
    return RegistryWriteDirect(name, REG_SZ, value.data(), static_cast<uint32_t>(value.size()));
}

// A setting that cannot be read keeps its present value. While a demo records or plays, these
// reads go through its stream one after another, so changing their order puts them out of step
// with existing recordings.
void KavoAppBase::ReadFromRegistry() {
    mRegistryRead = true;
    // The present key serves as the default for the lookup. This has to come before the first
    // read, since RegistryPath builds on mRegistryKey.
    mRegistryKey = platform::cp1251::to_narrow(GetString("RegistryKey", platform::cp1251::to_wide(mRegistryKey)));
    if (mRegistryKey.empty())
        return;
    int32_t value = 0;
    // Volumes are stored in hundredths: 85 becomes 0.85.
    if (RegistryReadInteger("MusicVolume", value))
        mMusicVolume = value / 100.0;
    if (RegistryReadInteger("SfxVolume", value))
        mSfxVolume = value / 100.0;
    if (RegistryReadInteger("Muted", value))
        mMuteCount = value;
    if (RegistryReadInteger("ScreenMode", value))
        mWindowed = value == 0;
    if (RegistryReadInteger("PreferredX", value))
        mPreferredX = value;
    if (RegistryReadInteger("PreferredY", value))
        mPreferredY = value;
    if (RegistryReadInteger("CustomCursors", value))
        EnableCustomCursors(value != 0);
    bool waitForVSync = false;
    if (RegistryReadBoolean("WaitForVSync", waitForVSync))
        mWaitForVSync = waitForVSync;
    // The value is not looked at, but the read still takes its place in the demo stream.
    RegistryReadInteger("InProgress", value);
    if (!mScreenSaverMode) {
        // The flag goes to the file with the run's first change of the settings, not on its own: a
        // run that changes nothing writes no settings.
        const RegistryWriteHold inProgress(*this, RegistryWriteHold::Reach::copy);
        RegistryWriteInteger("InProgress", 1);
    }
}

// The hold lasts until the function returns and so spans the whole group of writes. Writing 0 to
// InProgress takes back the 1 that ReadFromRegistry set.
void KavoAppBase::WriteToRegistry() {
    const RegistryWriteHold hold(*this);
    RegistryWriteInteger("MusicVolume", static_cast<int32_t>(mMusicVolume * 100));
    RegistryWriteInteger("SfxVolume", static_cast<int32_t>(mSfxVolume * 100));
    // Automatic mutes are not saved: a mute count of 1 with an automatic count of 1 stores 0,
    // while 2 with 1 stores 1.
    RegistryWriteInteger("Muted", mMuteCount > mAutoMuteCount ? 1 : 0);
    RegistryWriteInteger("ScreenMode", mWindowed ? 0 : 1);
    RegistryWriteInteger("PreferredX", mPreferredX);
    RegistryWriteInteger("PreferredY", mPreferredY);
    RegistryWriteInteger("CustomCursors", mCustomCursorsEnabled ? 1 : 0);
    RegistryWriteInteger("InProgress", 0);
    RegistryWriteBoolean("WaitForVSync", mWaitForVSync);
}

} // namespace Kavo
