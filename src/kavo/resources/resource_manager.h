#pragma once
// The resource manager: the records of the resource manifest (images,
// sounds and fonts by id, in groups), their loading by group, whole or one
// resource per call, and their lookup by id. Nothing is loaded while a
// manifest is read.
//
// Manifest: a "ResourceManifest" root holding "Resources" groups (attribute
// "id"), each holding "Image", "Sound", "Font" and "SetDefaults" elements.
// Only the first error since the last reset is kept, with the line and the
// file where it happened.
#include "kavo/graphics/anim_info.h"
#include "kavo/graphics/shared_image.h"

#include <exception>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace Kavo {

class DDImage;
class Font;
class KavoAppBase;
class MemoryImage;
class XMLElement;
class XMLParser;

// Thrown by the resource manager's throwing getters, with its stored error text.
class ResourceManagerException : public std::exception {
public:
    explicit ResourceManagerException(const std::string& message) : mMessage(message) {}
    std::string mMessage;
};

class ResourceManager {
public:
    enum ResType : int32_t {
        ResType_Image = 0,
        ResType_Sound = 1,
        ResType_Font = 2
    };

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
        // Releases the image reference; the shared image goes with its last reference.
        void DeleteResource() override { mImage.Release(); }
        SharedImageRef mImage;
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
        // Hands the sound id back to the application's sound manager.
        void DeleteResource() override;
        int32_t mSoundId = -1;
        double mVolume = -1.0; // negative: not set
        int32_t mPanning = 0;
    };

    struct FontRes : BaseRes {
        FontRes() { mType = ResType_Font; }
        // Deletes the font and its glyph image.
        void DeleteResource() override;
        Font* mFont = nullptr;
        DDImage* mImage = nullptr; // the glyph strip of a font made from an image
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

    // Loads every resource of the group not loaded yet; true, and the group counts as
    // loaded, when no error was recorded.
    virtual bool LoadResources(const std::string& group);
    // Step by step: start once, then load until LoadNextResource gives false, then
    // HadError tells the group's end from a failure.
    virtual void StartLoadResources(const std::string& group);
    virtual bool LoadNextResource();
    bool IsGroupLoaded(const std::string& group) const { return mLoadedGroups.count(group) != 0; }
    // Records of the group that the program does not supply; an empty group name
    // counts the whole table.
    int GetNumImages(const std::string& group) const;
    int GetNumSounds(const std::string& group) const;
    int GetNumFonts(const std::string& group) const;
    int GetNumResources(const std::string& group) const;

    // Without loading: empty or null when the id is not declared or not loaded.
    SharedImageRef GetImage(const std::string& id);
    Font* GetFont(const std::string& id);
    // Loading now when needed: empty or null when undeclared or when loading fails.
    SharedImageRef LoadImage(const std::string& id);
    Font* LoadFont(const std::string& id);
    // Loaded resources only, else ResourceManagerException with the first error
    // recorded since the last reset (which may be an earlier failure).
    virtual SharedImageRef GetImageThrow(const std::string& id);
    virtual int GetSoundThrow(const std::string& id);
    virtual Font* GetFontThrow(const std::string& id);

    // Frees what the group's records loaded; the records stay declared.
    virtual void DeleteResources(const std::string& group);
    // After each successful load; nothing here.
    virtual void OnResourceLoaded(BaseRes* res);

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
    // Every record of the table in the group (all records for an empty name).
    virtual void DeleteResourcesInMap(ResMap& map, const std::string& group);
    virtual bool DoLoadImage(ImageRes* res);
    virtual bool DoLoadFont(FontRes* res);
    virtual bool DoLoadSound(SoundRes* res);
    // The image-font steps of DoLoadFont: from a glyph image with a widths file, or
    // from a font descriptor; then the tags.
    bool LoadImageFont(FontRes* res);
    // Each pixel's alpha becomes the blue channel of the record's separate
    // alpha image at the same place; false with the error recorded when that
    // image is missing or of another size.
    bool LoadAlphaImage(MemoryImage* image, ImageRes* res);
    // The same per cel, with one alpha image of one cel's size for all cels;
    // pixels right of or below the last whole cel keep their alpha.
    bool LoadAlphaGridImage(MemoryImage* image, ImageRes* res);
    // Records the error unless one is recorded already; always false.
    bool Fail(const std::string& error);

    std::set<std::string> mLoadedGroups;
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
    ResList* mCurResGroupList = nullptr; // the group the manifest reader fills
    // The group being loaded step by step (null before the first start) and the next
    // record in it. Apart from the reader's list, so reading a manifest never moves a load.
    ResList* mLoadResList = nullptr;
    ResList::iterator mLoadResListItr;
};

} // namespace Kavo
