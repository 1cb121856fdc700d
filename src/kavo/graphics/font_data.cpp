/*
 * Builds a font from a descriptor file: the base parser hands over statements one at a time, and
 * they fill layers, named values and a character map. Load stores the app and source path before
 * reading, since error boxes and image lookup use them. HandleCommand checks the command word and
 * element count, Execute does the work, and problems marked in an Outcome are reported afterwards.
 * Order matters: a layer must exist before a command names it, and needs its image before its
 * image map. LoadLegacy is the other way in, filling one unnamed layer from an image and a text
 * file of widths.
 */
#include "kavo/graphics/font_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "kavo/app/kavo_app_base.h"
#include "kavo/common.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/parse_int.h"
#include "kavo/paths.h"
#include "platform/code_page.h"
#include "platform/host_path.h"

namespace Kavo {

// Copies the settings and the image reference, so both layers draw from one image, but gives the
// new layer character blocks of its own. CreateLayerFrom depends on this: later changes to the
// copy leave its source as it was.
FontLayer::FontLayer(const FontLayer& other)
    : mFontData(other.mFontData),
      mRequiredTags(other.mRequiredTags),
      mExcludedTags(other.mExcludedTags),
      mColorMult(other.mColorMult),
      mColorAdd(other.mColorAdd),
      mImage(other.mImage),
      mDrawMode(other.mDrawMode),
      mOffsetX(other.mOffsetX),
      mOffsetY(other.mOffsetY),
      mSpacing(other.mSpacing),
      mMinPointSize(other.mMinPointSize),
      mMaxPointSize(other.mMaxPointSize),
      mPointSize(other.mPointSize),
      mAscent(other.mAscent),
      mAscentPadding(other.mAscentPadding),
      mHeight(other.mHeight),
      mLineSpacingOffset(other.mLineSpacingOffset),
      mBaseOrder(other.mBaseOrder) {
    // The blocks are held by unique_ptr and need a deep copy. Blocks the source never made stay
    // null here as well.
    for (int page = 0; page < kCharPageCount; ++page)
        if (other.mCharPages[page])
            mCharPages[page] = std::make_unique<CharPage>(*other.mCharPages[page]);
}

// Puts an empty block into the slot and returns it. A block already there is destroyed with its
// character data, so the slot should be null on entry.
CharPage& FontLayer::MakePage(std::unique_ptr<CharPage>& page) {
    page = std::make_unique<CharPage>();
    return *page;
}

// The quotient picks the block and the remainder the entry in it. Null means that the whole block
// is absent; a non-null result does not prove that this character was described, since its
// neighbours share the block and untouched entries keep their defaults.
CharData* FontLayer::FindChar(char16_t c) const {
    CharPage* page = mCharPages[c / kCharPageSize].get();
    return page == nullptr ? nullptr : &(*page)[c % kCharPageSize];
}

// The enumerators must stay in the order of the rows of kCommands, because HandleCommand turns a
// row index straight into a CommandId. A new command goes into both at the same position.
enum class FontData::CommandId {
    Define,
    CreateHorzSpanRectList,
    SetDefaultPointSize,
    SetCharMap,
    CreateLayer,
    CreateLayerFrom,
    LayerRequireTags,
    LayerExcludeTags,
    LayerPointRange,
    LayerSetPointSize,
    LayerSetImage,
    LayerSetDrawMode,
    LayerSetColorMult,
    LayerSetColorAdd,
    LayerSetAscent,
    LayerSetAscentPadding,
    LayerSetLineSpacingOffset,
    LayerSetOffset,
    LayerSetCharWidths,
    LayerSetSpacing,
    LayerSetImageMap,
    LayerSetCharOffsets,
    LayerSetKerningPairs,
    LayerSetBaseOrder,
    LayerSetCharOrders,
};

// What a command marked on the way; reported once it is done.
struct FontData::Outcome {
    // When both flags are set the type error wins, as HandleCommand tests it first and reports one
    // message.
    bool typeError = false;
    bool sizeError = false;
};

namespace {

struct CommandInfo {
    // Must be written in upper case: the statement's word is upper-cased before an exact
    // comparison, so a lower-case letter here would never match.
    const wchar_t* upperName;
    int elementCount; // the command word included
};

// In the order commands are matched; indexed by CommandId.
constexpr CommandInfo kCommands[] = {
    {L"DEFINE", 3},
    {L"CREATEHORZSPANRECTLIST", 4},
    {L"SETDEFAULTPOINTSIZE", 2},
    {L"SETCHARMAP", 3},
    {L"CREATELAYER", 2},
    {L"CREATELAYERFROM", 3},
    {L"LAYERREQUIRETAGS", 3},
    {L"LAYEREXCLUDETAGS", 3},
    {L"LAYERPOINTRANGE", 4},
    {L"LAYERSETPOINTSIZE", 3},
    {L"LAYERSETIMAGE", 3},
    {L"LAYERSETDRAWMODE", 3},
    {L"LAYERSETCOLORMULT", 3},
    {L"LAYERSETCOLORADD", 3},
    {L"LAYERSETASCENT", 3},
    {L"LAYERSETASCENTPADDING", 3},
    {L"LAYERSETLINESPACINGOFFSET", 3},
    {L"LAYERSETOFFSET", 3},
    {L"LAYERSETCHARWIDTHS", 4},
    {L"LAYERSETSPACING", 3},
    {L"LAYERSETIMAGEMAP", 4},
    {L"LAYERSETCHAROFFSETS", 4},
    {L"LAYERSETKERNINGPAIRS", 4},
    {L"LAYERSETBASEORDER", 3},
    {L"LAYERSETCHARORDERS", 4},
};

// The text stays owned by the element and is returned as written, quotes included. A list gives
// null, which callers use as their type check. The cast relies on mIsList telling the two element
// classes apart.
const std::wstring* SingleText(const DataElement* element) {
    return element->mIsList ? nullptr : &static_cast<const SingleDataElementW*>(element)->mString;
}

// An int parameter: the element's own text, names not followed.
bool ReadInt(const DataElement* element, int& out) {
    const std::wstring* text = SingleText(element);
    return text != nullptr && WStringToInt(*text, out);
}

// Narrow text for the error box: the code-page converter, at most 255 bytes.
std::string ErrorPart(const std::wstring& text) {
    std::string narrow = platform::cp1251::to_narrow(text);
    if (narrow.size() > 255)
        narrow.resize(255);
    return narrow;
}

// Held within a range where colour arithmetic cannot overflow; sane values are 0..1.
int Fraction255(double value) {
    // NaN would pass through the clamp unchanged, and converting it to int is undefined, so it is
    // turned into 0 first.
    if (std::isnan(value))
        return 0;
    // The conversion truncates: 0.5 gives 127.5 and so 127, while 1.0 gives 255. Values outside
    // 0..1 are kept, so -1.0 gives -255, and only extreme ones meet the limits.
    return static_cast<int>(std::clamp(value * 255, -double(1 << 23), double(1 << 23)));
}

} // namespace

// Starts with each byte mapped to itself, so SetCharMap and LoadLegacy need to write only the
// characters that differ.
FontData::FontData() {
    for (int i = 0; i < 256; ++i)
        mCharMap[i] = static_cast<uint8_t>(i);
}

// Layers hold image references and the define map owns its values: both go with the members.
FontData::~FontData() = default;

// Drops one reference and deletes the object with the last one. The object must therefore come
// from new, and the caller must not touch it after this call.
void FontData::Release() {
    if (--mRefCount <= 0)
        delete this;
}

// A font loads once: after a success, further calls return false and change nothing. The result of
// reading the descriptor becomes the initialized state.
bool FontData::Load(KavoAppBase* app, const std::string& path) {
    if (mInitialized)
        return false;
    mApp = app;
    // An error raised before the first statement is collected must not quote a line left from
    // elsewhere; Error leaves out the line part when this is empty.
    mCurrentLine.clear();
    mFontErrorHeader = "Font Descriptor Error in " + path + "\r\n";
    // Has to be set before LoadDescriptor, because SetImage resolves image names against this
    // file's directory while the statements run.
    mSourceFile = path;
    mInitialized = LoadDescriptor(path);
    return mInitialized;
}

// Shows the message in a popup instead of storing it as the base does. Without an app it stays
// silent. The result is false in either case, so callers can write return Error(...) to stop
// loading.
bool FontData::Error(const std::wstring& text) {
    if (mApp == nullptr)
        return false;
    std::string message = mFontErrorHeader + ErrorPart(text);
    if (!mCurrentLine.empty())
        message += " on Line " + StrFormat("%d:\r\n\r\n", mCurrentLineNum) + ErrorPart(mCurrentLine);
    mApp->Popup(message);
    return false;
}

// Finds a layer by name in any letter case. On failure the layer is null: a list in place of a
// name fails silently, while an unknown name shows its own message before the caller marks a type
// error.
bool FontData::GetLayer(const DataElement* element, FontLayer*& layer) {
    layer = nullptr;
    const std::wstring* text = SingleText(element);
    if (text == nullptr)
        return false;
    auto it = mFontLayerMap.find(WStringToUpper(*text));
    if (it == mFontLayerMap.end()) {
        Error(L"Undefined Layer");
        return false;
    }
    layer = it->second;
    return true;
}

// Runs one statement in three steps: find the command, check its element count, execute it and
// report what was marked. Returning false ends the loading of the descriptor.
bool FontData::HandleCommand(ListDataElement& params) {
    const auto& elements = params.mElementVector;
    // An empty statement or a list in first place gives an empty word, which equals no command
    // name and ends as an unknown command.
    const std::wstring* word = elements.empty() ? nullptr : SingleText(elements[0].get());
    const std::wstring upperWord = word == nullptr ? std::wstring() : WStringToUpper(*word);
    const CommandInfo* found = nullptr;
    for (const CommandInfo& command : kCommands)
        if (upperWord == command.upperName) {
            found = &command;
            break;
        }
    if (found == nullptr)
        return Error(L"Unknown Command");
    // Execute indexes the elements without checking, so this exact count is what keeps those
    // accesses in range. The smallest count is 2, which is why element 1 can be read for any
    // command.
    if (static_cast<int>(elements.size()) != found->elementCount)
        return Error(L"Invalid Number of Parameters");

    Outcome outcome;
    if (!Execute(static_cast<CommandId>(found - kCommands), params, outcome))
        return false;
    if (outcome.typeError)
        return Error(L"Invalid Paramater Type");
    if (outcome.sizeError)
        return Error(L"List Size Mismatch");
    return true;
}

// False only for the commands that stop at once after reporting; marked errors are reported by
// the caller.
bool FontData::Execute(CommandId id, ListDataElement& params, Outcome& outcome) {
    const DataElement* p1 = params.mElementVector[1].get();
    switch (id) {
    case CommandId::Define: return Define(params, outcome);
    case CommandId::CreateHorzSpanRectList: return CreateHorzSpanRectList(params, outcome);
    case CommandId::SetDefaultPointSize:
        if (!ReadInt(p1, mDefaultPointSize))
            outcome.typeError = true;
        return true;
    // Both lists are read and compared in size before anything is stored. After that, a bad pair
    // is only marked: with three pairs and a two-character text in the second, the first and third
    // still take effect before the error is reported.
    case CommandId::SetCharMap: {
        std::vector<std::wstring> from, to;
        if (!DataToStringVector(p1, &from) || !DataToStringVector(params.mElementVector[2].get(), &to)) {
            outcome.typeError = true;
            return true;
        }
        if (from.size() != to.size()) {
            outcome.sizeError = true;
            return true;
        }
        for (size_t i = 0; i < from.size(); ++i) {
            if (from[i].size() != 1 || to[i].size() != 1) {
                outcome.typeError = true;
                continue;
            }
            // The table has 256 entries of one byte, so both characters are reduced to their low 8
            // bits.
            mCharMap[from[i][0] & 0xFF] = static_cast<uint8_t>(to[i][0] & 0xFF);
        }
        return true;
    }
    case CommandId::CreateLayer:
    case CommandId::CreateLayerFrom: {
        // The two creating commands differ only in the source: it stays null for CreateLayer,
        // which gives a fresh layer, and names the layer to copy for CreateLayerFrom. The name map
        // keeps the address of the new list element, so elements must not move as the list grows.
        const std::wstring* name = SingleText(p1);
        FontLayer* source = nullptr;
        if (name == nullptr ||
            (id == CommandId::CreateLayerFrom && !GetLayer(params.mElementVector[2].get(), source))) {
            outcome.typeError = true;
            return true;
        }
        FontLayer& layer = source != nullptr ? mFontLayerList.emplace_back(*source) : mFontLayerList.emplace_back(this);
        // A taken name keeps its layer; the new one still draws but cannot be addressed.
        if (!mFontLayerMap.try_emplace(WStringToUpper(*name), &layer).second)
            Error(L"Layer Already Exists");
        return true;
    }
    default: break;
    }

    // The layer commands.
    FontLayer* layer = nullptr;
    // From here on, element 1 is the name of an existing layer. The commands handled above must
    // return before this point, as their first parameter is something else.
    if (!GetLayer(p1, layer)) {
        outcome.typeError = true;
        return true;
    }
    const DataElement* p2 = params.mElementVector[2].get();
    // Null for commands with three elements; only those whose row in kCommands says 4 may use it.
    const DataElement* p3 = params.mElementVector.size() > 3 ? params.mElementVector[3].get() : nullptr;
    auto readIntInto = [&](int& field) {
        if (!ReadInt(p2, field))
            outcome.typeError = true;
    };
    // Per-character settings: a list of one-character strings beside `count` values already read.
    auto perChar = [&](bool valuesRead, size_t count, auto apply) {
        // The pointers may refer into `copies`, so both vectors have to live until the loop ends.
        std::vector<const std::wstring*> chars;
        std::vector<std::wstring> copies;
        if (!Texts(p2, chars, copies) || !valuesRead) {
            outcome.typeError = true;
            return;
        }
        // A count mismatch is found before any character is touched, so it leaves the layer
        // unchanged. Faulty single entries, in contrast, are skipped while the others are applied.
        if (chars.size() != count) {
            outcome.sizeError = true;
            return;
        }
        for (size_t i = 0; i < count; ++i) {
            if (chars[i]->size() != 1) {
                outcome.typeError = true;
                continue;
            }
            const char16_t c = static_cast<char16_t>((*chars[i])[0]);
            if (!apply(layer->GetOrMakePage(c)[c % kCharPageSize], i))
                outcome.typeError = true;
        }
    };
    switch (id) {
    case CommandId::LayerRequireTags:
    case CommandId::LayerExcludeTags: {
        // Tags are added to those of earlier commands, not put in their place, and are stored in
        // upper case.
        std::vector<std::wstring> tags;
        if (!DataToStringVector(p2, &tags)) {
            outcome.typeError = true;
            return true;
        }
        auto& target = id == CommandId::LayerRequireTags ? layer->mRequiredTags : layer->mExcludedTags;
        for (const std::wstring& tag : tags)
            target.push_back(WStringToUpper(tag));
        return true;
    }
    case CommandId::LayerPointRange: {
        // Read into locals first, so that a bad maximum does not leave the layer with a new
        // minimum beside its old maximum.
        int minSize = 0, maxSize = 0;
        if (!ReadInt(p2, minSize) || !ReadInt(p3, maxSize)) {
            outcome.typeError = true;
            return true;
        }
        layer->mMinPointSize = minSize;
        layer->mMaxPointSize = maxSize;
        return true;
    }
    case CommandId::LayerSetPointSize: readIntInto(layer->mPointSize); return true;
    case CommandId::LayerSetImage: return SetImage(layer, p2);
    case CommandId::LayerSetDrawMode: {
        int mode = 0;
        // Additive is the highest mode accepted; multiply is refused because only surface images
        // draw it. A refused value leaves the layer's mode as it was.
        if (!ReadInt(p2, mode) || (mode != 0 && mode != 1))
            outcome.typeError = true;
        else
            layer->mDrawMode = mode;
        return true;
    }
    case CommandId::LayerSetColorMult:
    case CommandId::LayerSetColorAdd: {
        std::vector<double> values;
        // Four fractions are required, so (1, 0.5, 0, 1) is stored as 255, 127, 0, 255. A list of
        // three is a type error, not a size error.
        if (!DataToDoubleVector(p2, &values) || values.size() != 4) {
            outcome.typeError = true;
            return true;
        }
        const Color color(Fraction255(values[0]), Fraction255(values[1]), Fraction255(values[2]),
                          Fraction255(values[3]));
        (id == CommandId::LayerSetColorMult ? layer->mColorMult : layer->mColorAdd) = color;
        return true;
    }
    case CommandId::LayerSetAscent: readIntInto(layer->mAscent); return true;
    case CommandId::LayerSetAscentPadding: readIntInto(layer->mAscentPadding); return true;
    case CommandId::LayerSetLineSpacingOffset: readIntInto(layer->mLineSpacingOffset); return true;
    case CommandId::LayerSetOffset: {
        std::vector<int> values;
        if (!DataToIntVector(p2, &values) || values.size() != 2) {
            outcome.typeError = true;
            return true;
        }
        layer->mOffsetX = values[0];
        layer->mOffsetY = values[1];
        return true;
    }
    case CommandId::LayerSetSpacing: readIntInto(layer->mSpacing); return true;
    case CommandId::LayerSetBaseOrder: readIntInto(layer->mBaseOrder); return true;
    case CommandId::LayerSetCharWidths:
    case CommandId::LayerSetCharOrders: {
        std::vector<int> values;
        const bool read = DataToIntVector(p3, &values);
        const bool widths = id == CommandId::LayerSetCharWidths;
        // Widths and orders share one path and differ only in the field written. A failed read is
        // passed on as a flag, so perChar marks it instead of applying a partial list.
        perChar(read, values.size(), [&](CharData& data, size_t i) {
            (widths ? data.mWidth : data.mOrder) = values[i];
            return true;
        });
        return true;
    }
    case CommandId::LayerSetCharOffsets: {
        // ListValue may return this very object, so it must outlive the use of `entries` below.
        ListDataElement scratch;
        const ListDataElement* entries = ListValue(p3, scratch);
        // When `entries` is null the flag is false, and perChar returns before the lambda could
        // dereference it. Each entry must hold exactly two numbers, x then y.
        perChar(entries != nullptr, entries != nullptr ? entries->mElementVector.size() : 0,
                [&](CharData& data, size_t i) {
                    int offset[2];
                    if (!NumbersOf(entries->mElementVector[i].get(), offset))
                        return false;
                    data.mOffsetX = offset[0];
                    data.mOffsetY = offset[1];
                    return true;
                });
        return true;
    }
    case CommandId::LayerSetImageMap: return SetImageMap(layer, params, outcome);
    case CommandId::LayerSetKerningPairs: SetKerningPairs(layer, params, outcome); return true;
    default: return true;
    }
}

// Replaces any value already held under the name and takes ownership of the new one. The key must
// come upper-cased.
void FontData::StoreDefine(const std::wstring& upperName, std::unique_ptr<DataElement> value) {
    mDefineMap[upperName] = std::move(value);
}

// Stores a value under a name. Lists are dereferenced now, so later changes to the names inside
// them do not reach the stored list. A single word that names a defined value gets a copy of that
// value; any other token is kept as written, quotes included.
bool FontData::Define(ListDataElement& params, Outcome& outcome) {
    const std::wstring* name = SingleText(params.mElementVector[1].get());
    const std::wstring upperName = name == nullptr ? std::wstring() : WStringToUpper(*name);
    if (name == nullptr || IsImmediate(upperName)) {
        outcome.typeError = true;
        return true;
    }
    // The old definition goes before the value is looked at, so a value that mentions its own name
    // does not find it.
    mDefineMap.erase(upperName);
    // The value is taken out of the statement, which is dropped after it.
    std::unique_ptr<DataElement>& value = params.mElementVector[2];
    // The list is changed while the statement still owns it and moved into the map only on
    // success. A name inside it that cannot be resolved stops the descriptor, and the new name
    // then stays undefined.
    if (value->mIsList) {
        if (!DereferenceInPlace(static_cast<ListDataElement&>(*value)))
            return false;
        StoreDefine(upperName, std::move(value));
    } else if (DataElement* defined = FindDefine(*SingleText(value.get()))) {
        StoreDefine(upperName, defined->Duplicate());
    } else {
        StoreDefine(upperName, std::move(value));
    }
    return true;
}

// Defines a list of rectangles lying side by side, one for each width, for use in an image map.
// From (2, 0, 50, 12) and widths (5, 7) it makes (2, 0, 5, 12) and (7, 0, 7, 12). The third number
// of the given rectangle must be present but is not used.
bool FontData::CreateHorzSpanRectList(const ListDataElement& params, Outcome& outcome) {
    const std::wstring* name = SingleText(params.mElementVector[1].get());
    std::vector<int> rect, widths;
    if (name == nullptr || !DataToIntVector(params.mElementVector[2].get(), &rect) || rect.size() != 4 ||
        !DataToIntVector(params.mElementVector[3].get(), &widths)) {
        outcome.typeError = true;
        return true;
    }
    auto list = std::make_unique<ListDataElement>();
    list->mElementVector.reserve(widths.size());
    int x = rect[0];
    for (int width : widths) {
        auto span = std::make_unique<ListDataElement>();
        span->mElementVector.reserve(4);
        // Numbers are stored as text, the form that parsed tokens have, so the value readers treat
        // this list like one written in the descriptor.
        for (int value : {x, rect[1], width, rect[3]})
            span->mElementVector.push_back(std::make_unique<SingleDataElementW>(StrFormatW(L"%d", value)));
        list->mElementVector.push_back(std::move(span));
        x = static_cast<int>(static_cast<uint32_t>(x) + static_cast<uint32_t>(width)); // wraps as the sum of ints would
    }
    StoreDefine(WStringToUpper(*name), std::move(list));
    return true;
}

// Gives the layer an image, whose name is taken relative to the descriptor's directory. Failures
// are reported here and stop the loading at once, without going through the Outcome.
bool FontData::SetImage(FontLayer* layer, const DataElement* value) {
    std::wstring name;
    if (!DataToString(value, &name))
        return Error(L"Invalid Paramater Type");
    const std::string path = GetPathFrom(WStringToString(name), GetFileDir(mSourceFile));
    // Layers that name the same path share one reference, and the app is asked for each loaded
    // image only once per font.
    auto known = mImageMap.find(path);
    if (known != mImageMap.end()) {
        layer->mImage = known->second;
        return true;
    }
    bool createdNow = false;
    SharedImageRef image;
    if (mApp != nullptr)
        image = mApp->GetSharedImage(path, "", &createdNow);
    if (image.GetDDImage() == nullptr)
        return Error(L"Failed to Load Image");
    // An image that already existed may be in use elsewhere, so only one created by this request
    // is converted.
    if (createdNow)
        image.GetDDImage()->Palletize();
    layer->mImage = image;
    // Remembered only after success, so a failed path never gets an entry here.
    mImageMap[path] = image;
    return true;
}

// The texts DataToStringVector gives for a parameter, without copies where it names a defined list
// of single values: `texts` then points at the values' own texts, else at those `copies` takes.
bool FontData::Texts(const DataElement* element, std::vector<const std::wstring*>& texts,
                     std::vector<std::wstring>& copies) {
    texts.clear();
    const DataElement* defined = element->mIsList ? nullptr : FindDefine(*SingleText(element));
    // Define dereferences a list before storing it, so its texts need no further lookup or
    // unquoting and can be pointed at directly. The pointers hold only while that definition stays
    // in place.
    if (defined != nullptr && defined->mIsList) {
        const auto& values = static_cast<const ListDataElement*>(defined)->mElementVector;
        texts.reserve(values.size());
        for (const auto& value : values) {
            const std::wstring* text = SingleText(value.get());
            if (text == nullptr)
                break;
            texts.push_back(text);
        }
        if (texts.size() == values.size())
            return true;
        // A nested list was met on the way. The partial result is dropped, and the general reader
        // below decides whether the value is acceptable.
        texts.clear();
    }
    if (!DataToStringVector(element, &copies))
        return false;
    // Pointers into `copies` are taken only once it is complete; adding to it later could move the
    // strings and leave them dangling.
    texts.reserve(copies.size());
    for (const std::wstring& text : copies)
        texts.push_back(&text);
    return true;
}

// DataToIntVector for a value that must hold as many numbers as `out`: false where it holds other
// values or another count. A list of that many numbers, as a rectangle or an offset is, is read
// where it stands; a text that reads as a number is a number token, as DataToIntVector takes it.
template <size_t Count>
bool FontData::NumbersOf(const DataElement* element, int (&out)[Count]) {
    // The direct path takes only plain numbers. For (1, W, 5, 8) it stops at W with one number
    // read, and the general reader starts again and resolves the name. `out` may be partly written
    // when the result is false, so callers must use it only on true.
    if (element->mIsList) {
        const auto& values = static_cast<const ListDataElement*>(element)->mElementVector;
        size_t read = 0;
        if (values.size() == Count)
            while (read < Count && !values[read]->mIsList &&
                   ParseInt(static_cast<const SingleDataElementW&>(*values[read]).mString, out[read]))
                ++read;
        if (read == Count)
            return true;
    }
    std::vector<int> numbers;
    if (!DataToIntVector(element, &numbers) || numbers.size() != Count)
        return false;
    std::copy(numbers.begin(), numbers.end(), out);
    return true;
}

// Assigns each listed character its rectangle in the layer's image, then works out the layer
// height again. A malformed entry is marked and skipped, but a rectangle outside the image stops
// at once: earlier rectangles stay stored and the height is not updated.
bool FontData::SetImageMap(FontLayer* layer, const ListDataElement& params, Outcome& outcome) {
    std::vector<const std::wstring*> chars;
    std::vector<std::wstring> copies;
    ListDataElement scratch;
    const ListDataElement* rects = nullptr;
    if (!Texts(params.mElementVector[2].get(), chars, copies) ||
        (rects = ListValue(params.mElementVector[3].get(), scratch)) == nullptr) {
        outcome.typeError = true;
        return true;
    }
    if (chars.size() != rects->mElementVector.size()) {
        outcome.sizeError = true;
        return true;
    }
    // The bounds checks need the image's size, so LayerSetImage has to come earlier in the
    // descriptor.
    MemoryImage* image = layer->mImage.GetImage();
    if (image == nullptr)
        return Error(L"Layer image not set");
    for (size_t i = 0; i < chars.size(); ++i) {
        int rect[4];
        if (chars[i]->size() != 1 || !NumbersOf(rects->mElementVector[i].get(), rect)) {
            outcome.typeError = true;
            continue;
        }
        // Sums in 64 bits: descriptor values may be anything.
        if (rect[0] < 0 || rect[1] < 0 || int64_t(rect[0]) + rect[2] > image->GetWidth() ||
            int64_t(rect[1]) + rect[3] > image->GetHeight())
            return Error(L"Image rectangle out of bounds");
        const char16_t c = static_cast<char16_t>((*chars[i])[0]);
        layer->GetOrMakePage(c)[c % kCharPageSize].mImageRect = Rect(rect[0], rect[1], rect[2], rect[3]);
    }
    // The height is the largest rectangle height plus y offset over the whole layer, not just the
    // characters of this command: a rectangle 12 high with offset 3 gives 15. Offsets count as
    // they stand now, so LayerSetCharOffsets has to come first if it is to affect the result.
    int64_t height = 0;
    for (const auto& page : layer->mCharPages)
        if (page)
            for (const CharData& data : *page)
                height = std::max<int64_t>(height, int64_t(data.mImageRect.mHeight) + data.mOffsetY);
    layer->mHeight = static_cast<int>(std::min<int64_t>(height, INT32_MAX));
    return true;
}

// Each pair is a two-character text, and its offset is stored with the first character under the
// second as key. A pair given again replaces the earlier offset.
void FontData::SetKerningPairs(FontLayer* layer, const ListDataElement& params, Outcome& outcome) {
    std::vector<const std::wstring*> pairs;
    std::vector<std::wstring> copies;
    std::vector<int> offsets;
    if (!Texts(params.mElementVector[2].get(), pairs, copies) ||
        !DataToIntVector(params.mElementVector[3].get(), &offsets)) {
        outcome.typeError = true;
        return;
    }
    if (pairs.size() != offsets.size()) {
        outcome.sizeError = true;
        return;
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        const std::wstring& pair = *pairs[i];
        if (pair.size() != 2) {
            outcome.typeError = true;
            continue;
        }
        // A first character without data in its block has nothing to kern: only this pair is skipped.
        CharData* first = layer->FindChar(static_cast<char16_t>(pair[0]));
        if (first == nullptr)
            continue;
        // Pairs come sorted as a rule: the end is the place to look first.
        first->mKerning.insert_or_assign(first->mKerning.end(), static_cast<char16_t>(pair[1]),
                                         static_cast<int8_t>(offsets[i] & 0xFF));
    }
}

// Sets up the font from one image strip, with glyphs side by side from the left, and a text file
// that lists their widths in the same order. It is refused once the font is initialized.
bool FontData::LoadLegacy(MemoryImage* image, const std::string& widthsPath) {
    if (mInitialized)
        return false;
    FontLayer& layer = mFontLayerList.emplace_back(this);
    // The only layer goes under the empty name. Drawing order and tags are left at the layer's
    // defaults.
    mFontLayerMap.try_emplace(std::wstring(), &layer);
    layer.mImage.AssignUnshared(image);
    const int imageHeight = image != nullptr ? image->GetHeight() : 0;
    layer.mHeight = imageHeight;
    // A provisional value: the second number in the widths file replaces it below.
    layer.mAscent = imageHeight;

    // A plain text file, not through the archives.
    std::ifstream file(platform::host_path(widthsPath), std::ios::binary);
    if (!file)
        return false;
    mSourceFile = widthsPath;

    CharPage& page = layer.GetOrMakePage(0);
    int spaceWidth = 0;
    // The space has its width at the head of the file because reading a character with >> skips
    // white space, so it could never appear as an entry below. It gets no image rectangle.
    file >> spaceWidth >> layer.mAscent;
    page[' '].mWidth = spaceWidth;
    int x = 0;
    while (file) {
        char c = 0;
        int width = 0;
        file >> c >> width;
        // At the end of the file the extraction fails and leaves c at 0, which ends the loop
        // before an empty entry is stored.
        if (c == 0)
            break;
        // The cast keeps characters above 127 from becoming negative indexes where char is signed.
        CharData& data = page[static_cast<unsigned char>(c)];
        data.mImageRect = Rect(x, 0, width, imageHeight);
        data.mWidth = width;
        // The next glyph starts where this one ends: widths 5 and 7 give rectangles at x 0 and 5,
        // and the next at 12. The unsigned sum wraps instead of overflowing.
        x = static_cast<int>(static_cast<uint32_t>(x) + static_cast<uint32_t>(width));
    }
    // Where just one case of a letter has a width, the other case is mapped to it, so a font with
    // capitals only shows 'a' as 'A'. Letters with both cases or neither keep their mapping. This
    // needs the widths to be complete, so it follows the loop.
    for (int upper = 'A'; upper <= 'Z'; ++upper) {
        const int lower = upper - 'A' + 'a';
        if (page[upper].mWidth == 0 && page[lower].mWidth != 0)
            mCharMap[upper] = static_cast<uint8_t>(lower);
        else if (page[lower].mWidth == 0 && page[upper].mWidth != 0)
            mCharMap[lower] = static_cast<uint8_t>(upper);
    }
    mInitialized = true;
    return true;
}

} // namespace Kavo
