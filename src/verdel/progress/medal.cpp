/*
 * Saves and loads medals, builds their titles and keeps a list holding the known kinds. Each level
 * of the class hierarchy writes its own version number ahead of its data, and a derived medal
 * stores the whole Medal block before its own fields, so every read must mirror its write. A list
 * is read by clearing it, appending the stored medals and dropping null ones. complete_medal_list
 * can then add kinds the list lacks, looking them up by name with find_medal.
 */
#include "verdel/progress/medal.h"

#include <algorithm>

#include "tarvo/code_page.h"
#include "tarvo/io/containers.h"
#include "tarvo/io/ptr_io.h"
#include "vexlo/resources/skin.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t medal_version = 0;

// Kind needs a static medal_name and a default constructor. The new medal's name() must equal
// medal_name, or the search would miss it next time and add a duplicate.
template <class Kind>
void add_if_missing(MedalList& list) {
    if (!find_medal(list, Kind::medal_name))
        list.push_back(std::make_shared<Kind>());
}

} // namespace

// Writes the part common to all medals. Called from a derived write, it follows that class's own
// version, so a counted medal is stored as version, version, name, level, new flag, counter.
void Medal::write(io::OStream& out) const {
    out.write_int32(medal_version);
    out.write_string(name_);
    out.write_int32(level_);
    out.write_bool(is_new_);
}

void Medal::read(io::IStream& in) {
    int32_t version = 0;
    in.read_int32(version);
    in.read_string(name_);
    in.read_int32(level_);
    in.read_bool(is_new_);
}

// Builds the key from name and level: a medal named "x" at level 2 gives "root/medals/@x_2".
std::wstring Medal::title() const {
    const std::string key = "root/medals/@" + name_ + "_" + std::to_string(level_);
    if (const vexlo::Skin* skin = vexlo::skin())
        return skin->text(key);
    // With no skin loaded the key itself becomes the title, so the caller still gets text to show.
    return to_wide_string(key);
}

void CountedMedal::write(io::OStream& out) const {
    out.write_int32(medal_version);
    // The qualified name calls the base version directly; a plain write(out) would be a virtual
    // call back into this method and never end.
    Medal::write(out);
    out.write_int32(counter_);
}

void CountedMedal::read(io::IStream& in) {
    int32_t version = 0;
    in.read_int32(version);
    Medal::read(in);
    in.read_int32(counter_);
}

// Adds no fields, but its version number is still part of the data and read has to consume it.
void PlainMedal::write(io::OStream& out) const {
    out.write_int32(medal_version);
    Medal::write(out);
}

void PlainMedal::read(io::IStream& in) {
    int32_t version = 0;
    in.read_int32(version);
    Medal::read(in);
}

void TargetClicksMedal::write(io::OStream& out) const {
    out.write_int32(medal_version);
    Medal::write(out);
    out.write_int32(clicks_);
    out.write_bool(failed_);
}

// Clicks come before the failed flag, as in write; swapping them would misread both, since they
// differ in type.
void TargetClicksMedal::read(io::IStream& in) {
    int32_t version = 0;
    in.read_int32(version);
    Medal::read(in);
    in.read_int32(clicks_);
    in.read_bool(failed_);
}

// Skips null entries and returns the first match, or null if there is none. The result shares
// ownership with the list, so changes made through it show up there.
MedalPtr find_medal(const MedalList& list, const std::string& name) {
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const MedalPtr& medal) { return medal && medal->name() == name; });
    return found == list.end() ? nullptr : *found;
}

// Medals already present keep their place and progress; missing kinds are appended in the order
// below. Running it again adds nothing.
void complete_medal_list(MedalList& list) {
    add_if_missing<FastReactionMedal>(list);
    add_if_missing<DontHitVegetationMedal>(list);
    add_if_missing<TargetClicksMedal>(list);
    add_if_missing<GameCompleteMedal>(list);
    add_if_missing<DontDieVegetationMedal>(list);
    add_if_missing<BugKillMedal>(list);
    add_if_missing<GameWinMedal>(list);
    add_if_missing<BouqetMedal>(list);
    add_if_missing<TradeMedal>(list);
    add_if_missing<GatherProductMedal>(list);
    add_if_missing<DragonMedal>(list);
}

// The list has its own version, apart from those inside each medal. Medals go out through their
// shared pointers, and the reader must use the matching call.
void write_medal_list(io::OStream& out, const MedalList& list) {
    out.write_int32(medal_version);
    io::write_container(out, list, [](io::OStream& stream, const MedalPtr& medal) { io::write_shared(stream, medal); });
}

void read_medal_list(io::IStream& in, MedalList& list) {
    int32_t version = 0;
    in.read_int32(version);
    // Cleared before the stream is checked, so a failed read of the version leaves an empty list
    // rather than the previous medals.
    list.clear();
    if (!in.good())
        return;
    // Appends in place, so a failure part-way keeps the medals read before it.
    io::read_vector(in, list, [](io::IStream& stream, MedalPtr& medal) { io::read_shared(stream, medal); });
    // A stored null pointer would break the one-medal-per-kind rule: drop it.
    std::erase(list, nullptr);
}

} // namespace tarvo::verdel
