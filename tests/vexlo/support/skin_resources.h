/*
 * Collects font and image ids first and only then turns them into a live application. add_font and
 * add_image record ids, with pictures going to the app at once; install() writes a manifest from
 * those records, has it parsed, supplies the fonts, loads the group and creates the skins last, so
 * that they find their resources ready. An id added after install() is not in the manifest.
 */
#pragma once
// A test application with a main and a common skin made from one XML text,
// a strings file, and font and image resources the test declares: fonts are
// painting FixedWidthFonts, images plain pictures. Call install() after
// declaring; the skins are destroyed with this.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/raw_file.h"
#include "vexlo/resources/skin.h"
#include "vexlo/support/fixed_width_font.h"
#include "vexlo/support/gui_test_app.h"
#include "vexlo/support/installed_skin.h"

class SkinResources {
public:
    explicit SkinResources(const std::string& skin_xml, const std::string& strings_xml = "<root/>")
        : installed(skin_xml) {
        tarvo::vexlo::set_data_folder("");
        write_raw(installed.dir / "strings.xml", strings_xml);
    }
    // The body runs before the members are destroyed, so the common skin goes while the app and
    // the installed folder still exist.
    ~SkinResources() {
        tarvo::vexlo::destroy_common_skin();
        tarvo::vexlo::set_data_folder("data/");
    }
    SkinResources(const SkinResources&) = delete;
    SkinResources& operator=(const SkinResources&) = delete;

    void add_font(const std::string& id) { font_ids.push_back(id); }
    void add_image(const std::string& id, int width, int height, std::vector<uint32_t> pixels) {
        app.add_picture(id + ".png", width, height, std::move(pixels));
        image_ids.push_back(id);
    }
    void add_image(const std::string& id, int width, int height, uint32_t colour) {
        add_image(id, width, height, std::vector<uint32_t>(size_t(width) * size_t(height), colour));
    }

    void install() {
        std::string manifest = "<ResourceManifest><Resources id=\"test\">";
        for (const std::string& id : font_ids)
            manifest += "<Font id=\"" + id + "\" path=\"" + id + ".txt\"/>";
        for (const std::string& id : image_ids)
            manifest += "<Image id=\"" + id + "\" path=\"" + id + ".png\"/>";
        manifest += "</Resources></ResourceManifest>";
        write_raw(installed.dir / "resources.xml", manifest);
        app.mResourceManager->ParseResourcesFile(installed.dir / "resources.xml");
        // The manifest names a .txt file for each font, but none is written here: the font objects
        // are handed over directly, before the group is loaded.
        for (const std::string& id : font_ids) {
            auto* font = new FixedWidthFont;
            font->paint = true;
            fonts[id] = font;
            app.supply_font(id, font);
        }
        if (!image_ids.empty())
            app.mResourceManager->LoadResources("test");
        tarvo::vexlo::create_skin();
        tarvo::vexlo::set_common_skin_file(installed.dir / "skin.xml");
        tarvo::vexlo::create_common_skin();
    }

    // Declared before installed, so it is constructed first and destroyed last.
    GuiTestApp app;
    InstalledSkin installed;
    std::map<std::string, FixedWidthFont*> fonts; // owned by the resource manager
    std::vector<std::string> font_ids;
    std::vector<std::string> image_ids;
};
