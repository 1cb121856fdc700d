#pragma once
// The resource manager: the records of the resource manifest (images,
// sounds and fonts by id, in groups) and, later, their loading and lookup.
// So far it reads manifests; nothing is loaded while one is read.
//
// Manifest: a "ResourceManifest" root holding "Resources" groups (attribute
// "id"), each holding "Image", "Sound", "Font" and "SetDefaults" elements.
// Only the first error since the last reset is kept, with the line and the
// file where it happened.
#include "kavo/graphics/anim_info.h"

#include <list>
#include <map>
#include <memory>
#include <string>

namespace Kavo {

class KavoAppBase;
class MemoryImage;
class XMLElement;
class XMLParser;

class ResourceManager {
public:
    enum ResType : int32_t { ResType_Image = 0, ResType_Sound = 1, ResType_Font = 2 };

    struct BaseRes {
        virtual ~BaseRes() = default;
        // Frees what was loaded for the record; the record stays declared.
        virtual void DeleteResource() {}

        int32_t mType = ResType_Image;
        std::string mId;
        std::string mResGroup;
        std::string mPath;
        std::map<std::wstring, std::wstring> mXMLAttributes;
        bool mFromProgram = false; // path "!program": the program supplies it
    };

    struct ImageRes : BaseRes {
        ImageRes() { mType = ResType_Image; }
        std::string mAlphaImage;
        std::string mAlphaGridImage;
        std::string mVariant;
        bool mAutoFindAlpha = false;
        bool mPalletize = false;
        bool mA4R4G4B4 = false;
        bool mA8R8G8B8 = false;
        bool mDDSurface = false;
        bool mPurgeBits = false;
        bool mMinimizeSubdivisions = false;
        int32_t mRows = 1;
        int32_t mCols = 1;
        int32_t mAlphaColor = 0x00FFFFFF;
        AnimInfo mAnimInfo;
    };

    struct SoundRes : BaseRes {
        SoundRes() { mType = ResType_Sound; }
        int32_t mSoundId = -1;
        double mVolume = -1.0; // negative: not set
        int32_t mPanning = 0;
    };

    struct FontRes : BaseRes {
        FontRes() { mType = ResType_Font; }
        std::string mImagePath;
        std::string mTags;
        bool mSysFont = false;
        bool mBold = false;
        bool mItalic = false;
        bool mUnderline = false;
        bool mShadow = false;
        int32_t mSize = 0;
    };

    using ResMap = std::map<std::string, std::unique_ptr<BaseRes>>;
    using ResList = std::list<BaseRes*>;
    using ResGroupMap = std::map<std::string, ResList>;

    explicit ResourceManager(KavoAppBase* app);
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Adds the manifest's records; true when no error has been recorded
    // (records added before an error stay).
    bool ParseResourcesFile(const std::string& file_name);

    bool HadError() const { return mHasFailed; }
    std::string GetErrorText() const { return mError; }

    // The declared records, for the loading code and its callers.
    const ResMap& GetImageMap() const { return mImageMap; }
    const ResMap& GetSoundMap() const { return mSoundMap; }
    const ResMap& GetFontMap() const { return mFontMap; }
    const ResGroupMap& GetResGroups() const { return mResGroupMap; }

protected:
    virtual bool ParseCommonResource(XMLElement* element, std::unique_ptr<BaseRes> res, ResMap& map);
    virtual bool ParseSoundResource(XMLElement* element);
    virtual bool ParseImageResource(XMLElement* element);
    virtual bool ParseFontResource(XMLElement* element);
    virtual bool ParseSetDefaults(XMLElement* element);
    virtual bool ParseResources();

    bool DoParseResources();
    // Each pixel's alpha becomes the blue channel of the record's separate
    // alpha image at the same place; false with the error recorded when that
    // image is missing or of another size.
    bool LoadAlphaImage(MemoryImage* image, ImageRes* res);
    // The same per cel, with one alpha image of one cel's size for all cels;
    // pixels right of or below the last whole cel keep their alpha.
    bool LoadAlphaGridImage(MemoryImage* image, ImageRes* res);
    // Records the error unless one is recorded already; always false.
    bool Fail(const std::string& error);

    ResMap mImageMap;
    ResMap mSoundMap;
    ResMap mFontMap;
    std::unique_ptr<XMLParser> mXMLParser; // only while a manifest is read
    std::string mError;
    bool mHasFailed = false;
    KavoAppBase* mApp;
    std::string mCurResGroup;
    std::string mDefaultPath;
    std::string mDefaultIdPrefix;
    ResGroupMap mResGroupMap;
    ResList* mCurResGroupList = nullptr;
};

} // namespace Kavo
