#pragma once
// The property managers and a main skin made from the given XML text, in a
// temporary folder; the skin is destroyed with this.
#include <string>

#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "vexlo/resources/skin.h"
#include "vexlo/support/installed_property_managers.h"

class InstalledSkin {
public:
    explicit InstalledSkin(const std::string& skin_xml) {
        write_raw(dir / "skin.xml", skin_xml);
        write_raw(dir / "strings.xml", "<root/>");
        tarvo::vexlo::set_skin_file(dir / "skin.xml");
        tarvo::vexlo::set_skin_text_file(dir / "strings.xml");
        tarvo::vexlo::create_skin();
    }
    ~InstalledSkin() { tarvo::vexlo::destroy_skin(); }
    InstalledSkin(const InstalledSkin&) = delete;
    InstalledSkin& operator=(const InstalledSkin&) = delete;

    TempDir dir;
    InstalledPropertyManagers managers;
};
