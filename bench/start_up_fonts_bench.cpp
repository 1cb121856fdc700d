// The start-up's bitmap-font descriptors (one for each font sheet the start-up opens) read from the built
// archives and executed, their sheets already shared as a running start-up has them after the first
// font that names each: the descriptor parsing alone. No library reads this format; the reference is
// expat reading the same statements written as XML and carrying them out into the same characters, which
// must come out as many as the loader's. Goal: at most the reference's time.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/font_data.h"
#include "kavo/resources/pak_interface.h"

#include "support/game_process.h"
#include "support/ratio.h"
#include "support/start_up_entries.h"

namespace {

// The data set's archives published for the row only, and an empty archive layer afterwards, so that
// later rows read their own files of the same names from their folders.
struct PublishedArchives {
    bool ready;
    PublishedArchives() {
        Replace();
        const std::filesystem::path folder = bench::game_program.parent_path();
        ready = gPakInterface->AddPakFile((folder / "xml.pak").string()) &&
                gPakInterface->AddPakFile((folder / "main.pak").string());
    }
    ~PublishedArchives() { Replace(); }
    PublishedArchives(const PublishedArchives&) = delete;
    PublishedArchives& operator=(const PublishedArchives&) = delete;
    static void Replace() {
        delete gPakInterface; // unpublishes it
        gPakInterface = new PakInterface();
    }
};

// The descriptor beside each font sheet of the start-up.
std::vector<std::string> StartUpDescriptors() {
    std::vector<std::string> paths;
    const std::filesystem::path folder = bench::game_program.parent_path();
    for (const bench::ArchiveEntry& e :
         bench::StartUpEntries(START_UP_FILES, {(folder / "main.pak").string(), (folder / "xml.pak").string()}, ".png"))
        if (e.name.starts_with("data/fonts/"))
            paths.push_back(e.name.substr(0, e.name.size() - 4) + ".txt");
    return paths;
}

// The same descriptors as XML, read by expat into the same font: each descriptor's statements are put once
// into elements (a statement, its words, numbers, quoted strings and bracketed lists) in UTF-16 as the
// descriptors are kept, and the timed reference parses them and carries out the statements the row's loader
// carries out, keeping each layer's characters with their glyph places, offsets, advances and kerning pairs.
struct DescriptorToken {
    enum Kind {
        Word,
        Number,
        Text,
        List
    } kind = Word;
    std::u16string text;
    std::vector<DescriptorToken> items;
};

// The descriptor's statements as tokens: words, numbers, quoted strings (a backslash takes the next character
// as it is) and bracketed lists; '#' notes to the line's end. Empty when the text is not of that form.
std::vector<std::vector<DescriptorToken>> DescriptorStatements(const std::u16string& text) {
    std::vector<std::vector<DescriptorToken>> statements(1);
    std::vector<std::vector<DescriptorToken>*> open{&statements.back()};
    for (size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        if (c == u'#') {
            while (i < text.size() && text[i] != u'\n')
                ++i;
        } else if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u',') {
            ++i;
        } else if (c == u';') {
            if (open.size() != 1)
                return {};
            statements.emplace_back();
            open.back() = &statements.back();
            ++i;
        } else if (c == u'(') {
            open.back()->push_back({DescriptorToken::List, {}, {}});
            open.push_back(&open.back()->back().items);
            ++i;
        } else if (c == u')') {
            if (open.size() == 1)
                return {};
            open.pop_back();
            ++i;
        } else if (c == u'\'' || c == u'"') {
            DescriptorToken t{DescriptorToken::Text, {}, {}};
            for (++i; i < text.size() && text[i] != c; ++i)
                t.text += text[i] == u'\\' && i + 1 < text.size() ? text[++i] : text[i];
            ++i;
            open.back()->push_back(std::move(t));
        } else {
            DescriptorToken t{
                (c == u'-' || (c >= u'0' && c <= u'9')) ? DescriptorToken::Number : DescriptorToken::Word, {}, {}};
            while (i < text.size() &&
                   std::u16string_view(u" \t\r\n,;()#'\"").find(text[i]) == std::u16string_view::npos)
                t.text += text[i++];
            open.back()->push_back(std::move(t));
        }
    }
    if (statements.back().empty())
        statements.pop_back();
    return statements;
}

void AppendXml(std::u16string& xml, const DescriptorToken& t) {
    static constexpr const char16_t* kTags[] = {u"w", u"n", u"q", u"l"};
    const std::u16string tag = kTags[t.kind];
    xml += u"<" + tag + u">";
    if (t.kind == DescriptorToken::List)
        for (const DescriptorToken& item : t.items)
            AppendXml(xml, item);
    for (char16_t c : t.text)
        xml += c == u'<' ? u"&lt;" : c == u'&' ? u"&amp;" : std::u16string(1, c);
    xml += u"</" + tag + u">";
}

// The descriptor (UTF-16 with its byte-order mark) as an XML document of the same encoding; empty when the
// descriptor is not of the statements' form.
std::string DescriptorAsXml(const std::string& bytes) {
    if (bytes.size() < 2 || uint8_t(bytes[0]) != 0xFF || uint8_t(bytes[1]) != 0xFE)
        return {};
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
    const auto statements = DescriptorStatements(text);
    if (statements.empty())
        return {};
    std::u16string xml = u"\xFEFF<font>";
    for (const auto& statement : statements) {
        xml += u"<s>";
        for (const DescriptorToken& t : statement)
            AppendXml(xml, t);
        xml += u"</s>";
    }
    xml += u"</font>";
    std::string out;
    for (char16_t c : xml)
        out += char(c & 0xFF), out += char(c >> 8);
    return out;
}

// What the reference keeps of a font, as the loader keeps it.
struct ReferenceChar {
    int x = 0, y = 0, width = 0, height = 0, offsetX = 0, offsetY = 0, advance = 0;
    std::map<char16_t, int8_t> kerning;
};
struct ReferenceLayer {
    std::string image;
    int pointSize = 0, ascent = 0, baseOrder = 0, offsetX = 0, offsetY = 0;
    double colorMult[4] = {1, 1, 1, 1};
    std::unordered_map<char16_t, ReferenceChar> chars;
};
struct ReferenceFont {
    int defaultPointSize = 0;
    std::map<std::string, ReferenceLayer> layers;
};

// A parsed value: a number, a string, or a list of values.
struct XmlValue {
    char kind = 'w';
    std::string text;
    std::vector<XmlValue> items;
    int Number() const { return std::atoi(text.c_str()); }
};

// Expat's UTF-8 of one character as the character.
char16_t FirstChar(const std::string& s, size_t& i) {
    const auto c = uint8_t(s[i]);
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char16_t w = extra == 0 ? c : char16_t(c & (0x3F >> extra));
    for (int k = 1; k <= extra && i + size_t(k) < s.size(); ++k)
        w = char16_t((w << 6) | (uint8_t(s[i + size_t(k)]) & 0x3F));
    i += size_t(extra) + 1;
    return w;
}

class ExpatFontReader {
public:
    // False when expat rejects the document or a statement names what is not there.
    bool Read(const std::string& xml, ReferenceFont& font) {
        font_ = &font;
        ok_ = true;
        defines_.clear();
        open_.clear();
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, this);
        XML_SetElementHandler(
            parser,
            [](void* data, const XML_Char* name, const XML_Char**) {
                static_cast<ExpatFontReader*>(data)->open_.emplace_back().kind = name[0];
            },
            [](void* data, const XML_Char* name) {
                auto& r = *static_cast<ExpatFontReader*>(data);
                XmlValue done = std::move(r.open_.back());
                r.open_.pop_back();
                if (std::strcmp(name, "s") == 0)
                    r.Execute(done.items);
                else if (name[1] == 0)
                    r.open_.back().items.push_back(std::move(done));
            });
        XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* chars, int length) {
            static_cast<ExpatFontReader*>(data)->open_.back().text.append(chars, size_t(length));
        });
        const bool parsed = XML_Parse(parser, xml.data(), int(xml.size()), XML_TRUE) == XML_STATUS_OK;
        XML_ParserFree(parser);
        return parsed && ok_;
    }

private:
    const XmlValue* Defined(const XmlValue& v) {
        if (v.kind != 'w')
            return &v;
        const auto found = defines_.find(v.text);
        return found == defines_.end() ? nullptr : &found->second;
    }
    ReferenceLayer* Layer(const std::vector<XmlValue>& s) {
        const auto found = s.size() > 1 ? font_->layers.find(s[1].text) : font_->layers.end();
        return found == font_->layers.end() ? nullptr : &found->second;
    }
    // Each character of the list `chars` with the value at its place in `values`.
    template <typename Set>
    bool PerChar(const std::vector<XmlValue>& s, Set set) {
        ReferenceLayer* layer = Layer(s);
        const XmlValue* chars = s.size() == 4 ? Defined(s[2]) : nullptr;
        const XmlValue* values = s.size() == 4 ? Defined(s[3]) : nullptr;
        if (layer == nullptr || chars == nullptr || values == nullptr || chars->items.size() != values->items.size())
            return false;
        for (size_t i = 0; i < chars->items.size(); ++i) {
            size_t at = 0;
            const std::string& text = chars->items[i].text;
            if (text.empty())
                return false;
            const char16_t c = FirstChar(text, at);
            ReferenceChar& ch = layer->chars[c];
            set(ch, text, at, values->items[i]);
        }
        return true;
    }
    void Execute(std::vector<XmlValue>& s) {
        if (s.empty())
            return;
        const std::string& command = s[0].text;
        ReferenceLayer* layer = Layer(s);
        bool done = true;
        if (command == "SetDefaultPointSize" && s.size() == 2) {
            font_->defaultPointSize = s[1].Number();
        } else if (command == "Define" && s.size() == 3) {
            defines_[s[1].text] = std::move(s[2]);
        } else if (command == "CreateLayer" && s.size() == 2) {
            font_->layers[s[1].text];
        } else if (command == "CreateLayerFrom" && s.size() == 3) {
            const auto from = font_->layers.find(s[2].text);
            done = from != font_->layers.end();
            if (done)
                font_->layers[s[1].text] = ReferenceLayer(from->second);
        } else if (command == "LayerSetImage" && layer != nullptr && s.size() == 3) {
            layer->image = s[2].text;
        } else if (command == "LayerSetPointSize" && layer != nullptr && s.size() == 3) {
            layer->pointSize = s[2].Number();
        } else if (command == "LayerSetAscent" && layer != nullptr && s.size() == 3) {
            layer->ascent = s[2].Number();
        } else if (command == "LayerSetBaseOrder" && layer != nullptr && s.size() == 3) {
            layer->baseOrder = s[2].Number();
        } else if (command == "LayerSetOffset" && layer != nullptr && s.size() == 3 && s[2].items.size() == 2) {
            layer->offsetX = s[2].items[0].Number();
            layer->offsetY = s[2].items[1].Number();
        } else if (command == "LayerSetColorMult" && layer != nullptr && s.size() == 3 && s[2].items.size() == 4) {
            for (int k = 0; k < 4; ++k)
                layer->colorMult[k] = std::atof(s[2].items[size_t(k)].text.c_str());
        } else if (command == "LayerSetCharWidths") {
            done = PerChar(
                s, [](ReferenceChar& c, const std::string&, size_t, const XmlValue& v) { c.advance = v.Number(); });
        } else if (command == "LayerSetCharOffsets") {
            done = PerChar(s, [](ReferenceChar& c, const std::string&, size_t, const XmlValue& v) {
                if (v.items.size() == 2)
                    c.offsetX = v.items[0].Number(), c.offsetY = v.items[1].Number();
            });
        } else if (command == "LayerSetImageMap") {
            done = PerChar(s, [](ReferenceChar& c, const std::string&, size_t, const XmlValue& v) {
                if (v.items.size() == 4)
                    c.x = v.items[0].Number(), c.y = v.items[1].Number(), c.width = v.items[2].Number(),
                    c.height = v.items[3].Number();
            });
        } else if (command == "LayerSetKerningPairs") {
            done = PerChar(s, [](ReferenceChar& c, const std::string& pair, size_t at, const XmlValue& v) {
                if (at < pair.size())
                    c.kerning.insert_or_assign(FirstChar(pair, at), int8_t(v.Number()));
            });
        } else {
            done = false;
        }
        ok_ = ok_ && done;
    }

    ReferenceFont* font_ = nullptr;
    bool ok_ = true;
    std::map<std::string, XmlValue> defines_;
    std::vector<XmlValue> open_;
};

// A file of the published archives whole; empty when it is not there.
std::string ArchivedBytes(const std::string& path) {
    PakFile* file = PakFOpen(path.c_str(), "rb");
    if (file == nullptr)
        return {};
    std::string bytes;
    char buffer[4096];
    for (size_t n; (n = PakFRead(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, n);
    PakFClose(file);
    return bytes;
}

// What a font holds: layers, glyph places, advances and kerning pairs.
struct FontCounts {
    size_t layers = 0, glyphs = 0, advances = 0, kerning = 0;
    bool operator==(const FontCounts&) const = default;
    FontCounts& operator+=(const FontCounts& o) {
        layers += o.layers, glyphs += o.glyphs, advances += o.advances, kerning += o.kerning;
        return *this;
    }
};

FontCounts CountsOf(const Kavo::FontData& font) {
    FontCounts n;
    for (const Kavo::FontLayer& layer : font.mFontLayerList) {
        ++n.layers;
        for (const auto& page : layer.mCharPages)
            if (page)
                for (const Kavo::CharData& c : *page) {
                    n.glyphs += c.mImageRect.mWidth > 0;
                    n.advances += c.mWidth != 0;
                    n.kerning += c.mKerning.size();
                }
    }
    return n;
}

FontCounts CountsOf(const ReferenceFont& font) {
    FontCounts n;
    for (const auto& [name, layer] : font.layers) {
        ++n.layers;
        for (const auto& [code, c] : layer.chars) {
            n.glyphs += c.width > 0;
            n.advances += c.advance != 0;
            n.kerning += c.kerning.size();
        }
    }
    return n;
}

// The descriptors as the reference reads them.
struct ExpatDescriptors {
    std::vector<std::string> documents;
    ExpatFontReader reader;
    bool read = true;
    void operator()() {
        for (const std::string& xml : documents) {
            ReferenceFont font;
            read = reader.Read(xml, font) && read;
        }
    }
};

void BM_StartUpFonts_Descriptors(benchmark::State& state) {
    PublishedArchives archives;
    const std::vector<std::string> paths = StartUpDescriptors();
    if (!archives.ready || paths.empty()) {
        state.SkipWithError("the start-up's fonts are not in the built archives");
        return;
    }
    Kavo::KavoAppBase app;
    // One load of each shares its sheets for the timed ones.
    std::vector<std::unique_ptr<Kavo::FontData>> sharing;
    for (const std::string& path : paths)
        if (!sharing.emplace_back(std::make_unique<Kavo::FontData>())->Load(&app, path)) {
            state.SkipWithError(("the descriptor " + path + " did not load").c_str());
            return;
        }
    bool loaded = true;
    auto load = [&] {
        for (const std::string& path : paths) {
            Kavo::FontData font;
            loaded = font.Load(&app, path) && loaded;
        }
    };
    for (auto _ : state)
        load();
    if (!loaded) {
        state.SkipWithError("a descriptor did not load again");
        return;
    }
    ExpatDescriptors reference;
    FontCounts ours, theirs;
    for (size_t i = 0; i < paths.size(); ++i) {
        reference.documents.push_back(DescriptorAsXml(ArchivedBytes(paths[i])));
        ReferenceFont font;
        if (!reference.reader.Read(reference.documents.back(), font)) {
            state.SkipWithError(("expat did not read the descriptor " + paths[i]).c_str());
            return;
        }
        ours += CountsOf(*sharing[i]);
        theirs += CountsOf(font);
    }
    state.counters["descriptors"] = double(paths.size());
    state.counters["glyphs"] = double(ours.glyphs);
    state.counters["kerning_pairs"] = double(ours.kerning);
    if (!(ours == theirs)) {
        state.SkipWithError("expat's fonts hold other characters than the loader's");
        return;
    }
    bench::ReportRatio(state, 1, load, reference, bench::AtMostTimesReference(1));
}
BENCHMARK(BM_StartUpFonts_Descriptors)->Unit(benchmark::kMillisecond);

void BM_StartUpFonts_Descriptors_Reference_Expat(benchmark::State& state) {
    PublishedArchives archives;
    ExpatDescriptors reference;
    for (const std::string& path : StartUpDescriptors())
        reference.documents.push_back(DescriptorAsXml(ArchivedBytes(path)));
    for (auto _ : state)
        reference();
    if (!archives.ready || reference.documents.empty() || !reference.read)
        state.SkipWithError("expat did not read the start-up's descriptors");
}
BENCHMARK(BM_StartUpFonts_Descriptors_Reference_Expat)->Unit(benchmark::kMillisecond);

} // namespace
