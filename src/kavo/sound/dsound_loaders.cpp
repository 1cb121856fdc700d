// The sound manager's file readers and its cache of decoded sounds.
#include "kavo/sound/dsound_manager.h"
#include "kavo/sound/sound_decoders.h"
#include "kavo/sound/sound_files.h"

namespace Kavo {

namespace audio = platform::audio;

// Fills one id: creates its buffer on demand and keeps it only when the reader succeeds.
class DSoundManager::BufferSink final : public SoundSink {
public:
    BufferSink(DSoundManager& manager, int id) : mManager(manager), mId(size_t(id)) {}

    uint8_t* CreateAndLock(const audio::PcmFormat& format, uint32_t bytes) override {
        mManager.mDataSizes[mId] = bytes;
        std::unique_ptr<audio::SoundBuffer> buffer;
        if (mManager.mDevice->create_sound_buffer(format, bytes, buffer) != audio::DS_OK)
            return nullptr;
        void* data = nullptr;
        uint32_t length = 0;
        if (buffer->lock(0, 0, audio::DSBLOCK_ENTIREBUFFER, &data, &length) != audio::DS_OK)
            return nullptr;
        mBuffer = std::move(buffer);
        mData = data;
        mLength = length;
        return static_cast<uint8_t*>(data);
    }

    bool Unlock() override { return mBuffer && mBuffer->unlock(mData, mLength) == audio::DS_OK; }

    // Hands the buffer to the id when the reader succeeded; a failed reader leaves the id free.
    bool Finish(bool succeeded) {
        if (succeeded)
            mManager.mBuffers[mId] = std::move(mBuffer);
        else
            mManager.mDataSizes[mId] = 0;
        return succeeded;
    }

private:
    DSoundManager& mManager;
    size_t mId;
    std::unique_ptr<audio::SoundBuffer> mBuffer;
    void* mData = nullptr;
    uint32_t mLength = 0;
};

bool DSoundManager::LoadDecoded(int id, const std::string& fileName, Decoder decode) {
    if (!ValidId(id) || !mDevice)
        return false;
    std::unique_ptr<SoundReader> file = OpenSoundFile(fileName);
    if (!file)
        return false;
    BufferSink sink(*this, id);
    return sink.Finish(decode(*file, sink));
}

bool DSoundManager::LoadWAVSound(int id, const std::string& fileName) {
    return LoadDecoded(id, fileName,
                       [](SoundReader& file, SoundSink& sink) { return DecodeWAV(file, sink, GetSoundSourceStamp); });
}

bool DSoundManager::LoadFModSound(int id, const std::string& fileName) {
    // MP3 sound effects are the FMOD road: taken only when the application asks
    // for FMOD. libmpg123 decodes them in its place.
    if (!mUseFMod)
        return false;
    return LoadDecoded(id, fileName, DecodeMP3);
}

bool DSoundManager::LoadOGGSound(int id, const std::string& fileName) { return LoadDecoded(id, fileName, DecodeOGG); }

bool DSoundManager::LoadAUSound(int id, const std::string& fileName) { return LoadDecoded(id, fileName, DecodeAU); }

bool DSoundManager::WriteCachedWAV(int id, const std::string& cacheName, const std::string& sourceName) {
    if (cacheName.empty() || !ValidId(id) || !mBuffers[size_t(id)])
        return false;
    audio::SoundBuffer& buffer = *mBuffers[size_t(id)];
    void* data = nullptr;
    uint32_t length = 0;
    if (buffer.lock(0, 0, audio::DSBLOCK_ENTIREBUFFER, &data, &length) != audio::DS_OK)
        return false;
    audio::PcmFormat format;
    buffer.get_format(format);
    const uint64_t sourceStamp = GetSoundSourceStamp(sourceName);
    WriteSoundFile(cacheName, [&](std::ostream& out) {
        return Kavo::WriteCachedWAV(out, format, static_cast<const uint8_t*>(data), mDataSizes[size_t(id)], sourceName,
                                    sourceStamp);
    });
    return buffer.unlock(data, length) == audio::DS_OK;
}

} // namespace Kavo
