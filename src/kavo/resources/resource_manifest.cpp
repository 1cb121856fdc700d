// Reading resource manifests into the manager's records.
#include "kavo/app/kavo_app_base.h"
#include "kavo/common.h"
#include "kavo/paths.h"
#include "kavo/resources/resource_manager.h"
#include "kavo/resources/xml_parser.h"

#include <charconv>
#include <cwctype>

namespace Kavo {

namespace {

// Null means the attribute is absent, which callers tell apart from one present but empty. The
// pointer leads into the element's own map, so it holds only until the parser fills that element
// again.
const std::wstring* FindAttribute(const XMLElement* element, const wchar_t* name) {
    auto it = element->mAttributes.find(name);
    return it == element->mAttributes.end() ? nullptr : &it->second;
}

// Flags go by presence alone: nopal="0" counts as much as nopal="1".
bool HasAttribute(const XMLElement* element, const wchar_t* name) { return FindAttribute(element, name) != nullptr; }

// Absent and empty attributes both come back as an empty string, so use FindAttribute where the
// difference matters.
std::string NarrowAttribute(const XMLElement* element, const wchar_t* name) {
    const std::wstring* value = FindAttribute(element, name);
    return value ? WStringToString(*value) : std::string();
}

bool IsSpace(wchar_t ch) { return ch == L' ' || (ch >= L'\t' && ch <= L'\r'); }

// Like the C runtime's wide-text-to-integer: white space, a sign, digits up
// to the first other character; 0 when there are none. Wraps on overflow.
int WideToInt(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    uint32_t value = 0;
    // Unsigned arithmetic keeps the wrap on overflow well defined; "12px" stops at 'p' and gives
    // 12.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = value * 10 + uint32_t(text[i] - L'0');
    return int(negative ? 0u - value : value);
}

// Hexadecimal digits with an optional "0x"; false (value untouched) without any.
bool WideToHex(std::wstring_view text, int32_t& out) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    // The prefix is no digit, so "0x" alone still counts as having none and leaves the caller's
    // default in place.
    if (text.substr(i, 2) == L"0x" || text.substr(i, 2) == L"0X")
        i += 2;
    uint32_t value = 0;
    size_t digits = 0;
    for (; i < text.size(); ++i, ++digits) {
        const wchar_t c = text[i];
        const int digit = c >= L'0' && c <= L'9'   ? c - L'0'
                          : c >= L'a' && c <= L'f' ? c - L'a' + 10
                          : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                                   : -1;
        if (digit < 0)
            break;
        // Beyond eight digits the high ones are shifted out: "1FF00FF00" gives 0xFF00FF00.
        value = value << 4 | uint32_t(digit);
    }
    if (digits == 0)
        return false;
    out = int32_t(value);
    return true;
}

// Gives one entry more than there are commas. An empty field counts as 0, so "10,,30" yields 10,
// 0, 30 and an empty text yields a single 0.
void ParseIntList(std::wstring_view text, std::vector<int32_t>& out) {
    out.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(L',', start);
        out.push_back(WideToInt(text.substr(start, comma == std::wstring_view::npos ? comma : comma - start)));
        if (comma == std::wstring_view::npos)
            break;
        start = comma + 1;
    }
}

// Takes off one slash at most: "images//" becomes "images/".
std::string RemoveOneTrailingSlash(std::string text) {
    if (!text.empty() && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

} // namespace

ResourceManager::ResourceManager(KavoAppBase* app) : mApp(app) {}

// A record holds its font, glyph image and sound id as plain pointers and a number, which
// destroying the record would not free; hence DeleteResource on each one before the tables are
// cleared. The group lists point at the same records without owning them.
ResourceManager::~ResourceManager() {
    for (ResMap* map : {&mImageMap, &mSoundMap, &mFontMap}) {
        for (auto& [id, res] : *map)
            res->DeleteResource();
        map->clear();
    }
}

bool ResourceManager::Fail(const std::string& error) {
    // Later failures are often only consequences of the first, so they must not overwrite its
    // text.
    if (mHasFailed)
        return false;
    mHasFailed = true;
    mError = error;
    // The position is added only while a manifest is being read; errors from loading come with no
    // parser and keep their bare text. A file that could not be opened leaves the line at 0, so no
    // line is named for it.
    if (mXMLParser) {
        if (mXMLParser->GetCurrentLineNum() > 0)
            mError += " on Line " + std::to_string(mXMLParser->GetCurrentLineNum());
        if (!mXMLParser->GetFileName().empty())
            mError += " in File '" + mXMLParser->GetFileName() + "'";
    }
    return false;
}

bool ResourceManager::ParseResourcesFile(const std::string& file_name) {
    mXMLParser = std::make_unique<XMLParser>();
    if (!mXMLParser->OpenFile(file_name))
        Fail("Resource file not found: " + file_name);

    bool found_root = false;
    XMLElement element;
    // Skips what may stand before the root, such as an XML declaration, and stops at the first
    // start tag. After a failed open the parser has already failed, so the loop does not run, and
    // the missing-root error below is dropped in favour of the first one.
    while (!mXMLParser->HasFailed()) {
        if (!mXMLParser->NextElement(&element)) {
            if (mXMLParser->HasFailed())
                Fail(WStringToString(mXMLParser->GetErrorText()));
            break;
        }
        if (element.mKind == XMLElement::KIND_START) {
            found_root = element.mValue == L"ResourceManifest";
            break;
        }
    }
    // A wrongly named root is reported, and the groups inside it are still read.
    if (!found_root)
        Fail("Expecting ResourceManifest tag");
    return DoParseResources();
}

bool ResourceManager::DoParseResources() {
    if (!mXMLParser->HasFailed()) {
        XMLElement element;
        // The end tag of the root also arrives here and is passed over; the loop ends when the
        // parser has no more to give.
        while (mXMLParser->NextElement(&element)) {
            if (element.mKind == XMLElement::KIND_START) {
                if (element.mValue != L"Resources") {
                    Fail("Invalid Section '" + WStringToString(element.mValue) + "'");
                    break;
                }
                mCurResGroup = NarrowAttribute(&element, L"id");
                if (mCurResGroup.empty()) {
                    Fail("No id specified.");
                    break;
                }
                // A group id met again, in this file or a later one, continues the same list. Map
                // entries keep their address when other groups are added, so the pointer stays
                // good.
                mCurResGroupList = &mResGroupMap[mCurResGroup];
                if (!ParseResources())
                    break;
            } else if (element.mKind == XMLElement::KIND_TEXT) {
                Fail("Element Not Expected '" + WStringToString(element.mValue) + "'");
                break;
            }
        }
    }
    // The nested readers return false on a parser failure without recording it, so it is picked up
    // here. This has to come before the reset, while Fail can still ask the parser for line and
    // file.
    if (mXMLParser->HasFailed())
        Fail(WStringToString(mXMLParser->GetErrorText()));
    mXMLParser.reset();
    return !mHasFailed;
}

// Reads one group's content up to its end tag. False stops the whole manifest, not just this
// group.
bool ResourceManager::ParseResources() {
    XMLElement element;
    for (;;) {
        if (!mXMLParser->NextElement(&element))
            return false;
        if (element.mKind == XMLElement::KIND_START) {
            bool ok;
            if (element.mValue == L"Image")
                ok = ParseImageResource(&element);
            else if (element.mValue == L"Sound")
                ok = ParseSoundResource(&element);
            else if (element.mValue == L"Font")
                ok = ParseFontResource(&element);
            else if (element.mValue == L"SetDefaults")
                ok = ParseSetDefaults(&element);
            else
                return Fail("Invalid Section '" + WStringToString(element.mValue) + "'");
            if (!ok)
                return false;
            // A resource element must be empty: its end tag has to come next. The parser delivers
            // one for "<Image .../>" too, so both spellings pass, and comments in between are
            // skipped by the parser.
            if (!mXMLParser->NextElement(&element))
                return false;
            if (element.mKind != XMLElement::KIND_END)
                return Fail("Unexpected element found.");
        } else if (element.mKind == XMLElement::KIND_TEXT) {
            return Fail("Element Not Expected '" + WStringToString(element.mValue) + "'");
        } else if (element.mKind == XMLElement::KIND_END) {
            // The resources' own end tags were consumed above, so this one closes the group.
            return true;
        }
    }
}

// Does the part shared by images, sounds and fonts, and passes the record to its table. On false
// the record has been destroyed, so callers may use the raw pointer they kept only after true.
bool ResourceManager::ParseCommonResource(XMLElement* element, std::unique_ptr<BaseRes> res, ResMap& map) {
    const std::wstring* path_value = FindAttribute(element, L"path");
    if (path_value == nullptr || path_value->empty())
        return Fail("No path specified.");
    res->mXMLAttributes = element->mAttributes;
    res->mFromProgram = false;
    const std::string path = WStringToString(*path_value);
    // Paths starting with '!' are not files under the default path, so they stay as written;
    // ParseFontResource relies on this to find "!sys:" at the front.
    if (!path.empty() && path[0] == '!') {
        res->mPath = path;
        res->mFromProgram = path == "!program";
    } else {
        res->mPath = mDefaultPath + path;
    }
    const std::wstring* id = FindAttribute(element, L"id");
    // The prefix applies to ids derived from the path as well as to given ones: prefix "IMG_" and
    // id "LOGO" make "IMG_LOGO".
    res->mId = mDefaultIdPrefix + (id ? WStringToString(*id) : GetFileName(res->mPath, true));
    res->mResGroup = mCurResGroup;
    // Taken before the move, since the owning pointer may be empty afterwards while the key and
    // the group list still need the record.
    BaseRes* record = res.get();
    // Ids are unique per table across all groups, but an image and a sound may share one. On a
    // duplicate the earlier record stays and the new one dies with this call.
    if (!map.try_emplace(record->mId, std::move(res)).second)
        return Fail("Resource already defined.");
    mCurResGroupList->push_back(record);
    return true;
}

bool ResourceManager::ParseSoundResource(XMLElement* element) {
    auto owned = std::make_unique<SoundRes>();
    // The record's address does not change when the table takes ownership, so it can be filled in
    // afterwards. Consequently it is already declared if a later attribute turns out to be bad.
    SoundRes* res = owned.get();
    if (!ParseCommonResource(element, std::move(owned), mSoundMap))
        return false;
    if (const std::wstring* volume = FindAttribute(element, L"volume")) {
        // from_chars accepts no leading white space, hence the trim. Text that is no number leaves
        // the volume at its "not set" value.
        const std::string text = Trim(WStringToString(*volume));
        double value;
        if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc())
            res->mVolume = value;
    }
    if (const std::wstring* pan = FindAttribute(element, L"pan"))
        res->mPanning = WideToInt(*pan);
    return true;
}

bool ResourceManager::ParseImageResource(XMLElement* element) {
    auto owned = std::make_unique<ImageRes>();
    ImageRes* res = owned.get();
    if (!ParseCommonResource(element, std::move(owned), mImageMap))
        return false;
    res->mPalletize = !HasAttribute(element, L"nopal");
    res->mA4R4G4B4 = HasAttribute(element, L"a4r4g4b4");
    res->mDDSurface = HasAttribute(element, L"ddsurface");
    // Decided once, while reading: a later switch between 2D and 3D does not change the records.
    // Without an application the 2D rule applies.
    const bool is_3d = mApp != nullptr && mApp->Is3DAccelerated();
    res->mPurgeBits = HasAttribute(element, L"nobits") || (is_3d && HasAttribute(element, L"nobits3d")) ||
                      (!is_3d && HasAttribute(element, L"nobits2d"));
    res->mA8R8G8B8 = HasAttribute(element, L"a8r8g8b8");
    res->mMinimizeSubdivisions = HasAttribute(element, L"minsubdivide");
    res->mAutoFindAlpha = !HasAttribute(element, L"noalpha");
    if (const std::wstring* alpha = FindAttribute(element, L"alphaimage"))
        res->mAlphaImage = mDefaultPath + WStringToString(*alpha);
    res->mAlphaColor = 0x00FFFFFF;
    // A value without hexadecimal digits leaves the white set just above.
    if (const std::wstring* colour = FindAttribute(element, L"alphacolor"))
        WideToHex(*colour, res->mAlphaColor);
    if (const std::wstring* variant = FindAttribute(element, L"variant"))
        res->mVariant = WStringToString(*variant);
    if (const std::wstring* grid = FindAttribute(element, L"alphagrid"))
        res->mAlphaGridImage = mDefaultPath + WStringToString(*grid);
    if (const std::wstring* rows = FindAttribute(element, L"rows"))
        res->mRows = WideToInt(*rows);
    if (const std::wstring* cols = FindAttribute(element, L"cols"))
        res->mCols = WideToInt(*cols);

    AnimInfo& anim = res->mAnimInfo;
    anim.mAnimType = AnimInfo::AnimNone;
    if (const std::wstring* kind = FindAttribute(element, L"anim")) {
        const std::string name = Lower(WStringToString(*kind));
        if (name == "none")
            anim.mAnimType = AnimInfo::AnimNone;
        else if (name == "once")
            anim.mAnimType = AnimInfo::AnimOnce;
        else if (name == "loop")
            anim.mAnimType = AnimInfo::AnimLoop;
        else if (name == "pingpong")
            anim.mAnimType = AnimInfo::AnimPingPong;
        else
            return Fail("Invalid animation type.");
    }
    // Timing attributes are ignored unless the image is animated.
    if (anim.mAnimType != AnimInfo::AnimNone) {
        int begin_delay = 0;
        int end_delay = 0;
        if (const std::wstring* delay = FindAttribute(element, L"framedelay"))
            anim.mFrameDelay = WideToInt(*delay);
        if (const std::wstring* delay = FindAttribute(element, L"begindelay"))
            begin_delay = WideToInt(*delay);
        if (const std::wstring* delay = FindAttribute(element, L"enddelay"))
            end_delay = WideToInt(*delay);
        if (const std::wstring* delays = FindAttribute(element, L"perframedelay"))
            ParseIntList(*delays, anim.mPerFrameDelay);
        if (const std::wstring* map = FindAttribute(element, L"framemap"))
            ParseIntList(*map, anim.mFrameMap);
        // Must follow the delays, the frame map and the grid size, which it works from. It gets
        // the longer side of the grid, not the number of cels: 1 row by 8 columns gives 8, and 4
        // by 6 gives 6.
        anim.Compute(res->mRows > res->mCols ? res->mRows : res->mCols, begin_delay, end_delay);
    }
    return true;
}

bool ResourceManager::ParseFontResource(XMLElement* element) {
    auto owned = std::make_unique<FontRes>();
    FontRes* res = owned.get();
    if (!ParseCommonResource(element, std::move(owned), mFontMap))
        return false;
    // Kept as written; unlike an image's alpha paths, it does not get the default path.
    if (const std::wstring* image = FindAttribute(element, L"image"))
        res->mImagePath = WStringToString(*image);
    if (const std::wstring* tags = FindAttribute(element, L"tags"))
        res->mTags = WStringToString(*tags);
    // "!sys:Body" becomes a system font named "Body". The id was settled before the prefix is cut,
    // so an id derived from the path came from the uncut text.
    if (res->mPath.compare(0, 5, "!sys:") == 0) {
        res->mSysFont = true;
        res->mPath = res->mPath.substr(5);
        const std::wstring* size = FindAttribute(element, L"size");
        if (size != nullptr)
            res->mSize = WideToInt(*size);
        // Size and style attributes are read for system fonts only. "12pt" passes as 12, while a
        // missing, zero or non-numeric size is an error.
        if (size == nullptr || res->mSize < 1)
            return Fail("SysFont needs point size");
        res->mBold = HasAttribute(element, L"bold");
        res->mItalic = HasAttribute(element, L"italic");
        res->mShadow = HasAttribute(element, L"shadow");
        res->mUnderline = HasAttribute(element, L"underline");
    }
    return true;
}

// Affects only the records read after it. The defaults live in the manager, so they carry over
// into later groups and manifests until another SetDefaults replaces them; an attribute left out
// keeps its earlier default.
bool ResourceManager::ParseSetDefaults(XMLElement* element) {
    if (const std::wstring* path = FindAttribute(element, L"path"))
        mDefaultPath = RemoveOneTrailingSlash(WStringToString(*path)) + "/";
    if (const std::wstring* prefix = FindAttribute(element, L"idprefix"))
        mDefaultIdPrefix = RemoveOneTrailingSlash(WStringToString(*prefix));
    return true;
}

} // namespace Kavo
