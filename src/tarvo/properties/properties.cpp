#include "tarvo/properties/properties.h"

#include <algorithm>
#include <string_view>

#include "tarvo/properties/property_manager.h"
#include "tarvo/properties/value_updater.h"

namespace tarvo::properties {

namespace {

// Where `name` is, or would go, in the sorted list.
size_t name_index(const std::vector<Property*>& sorted, std::string_view name) {
    const auto at =
        std::lower_bound(sorted.begin(), sorted.end(), name, [](const Property* property, std::string_view key) {
            return std::string_view(property->name()) < key;
        });
    return size_t(at - sorted.begin());
}

bool holds_at(const std::vector<Property*>& sorted, size_t index, std::string_view name) {
    return index < sorted.size() && sorted[index]->name() == name;
}

// Room for a handful at once: most sets hold no more, and so grow without the first regrowths.
constexpr size_t first_room = 8;
// Up to this many properties of distinct names a set finds by its list alone.
constexpr size_t unindexed_most = 8;

bool contains(const std::vector<const Properties*>& sets, const Properties* set) {
    return std::find(sets.begin(), sets.end(), set) != sets.end();
}

// Sets whose properties are being replayed to their inheritors; a link cycle
// would otherwise replay them without end.
std::vector<const Properties*> replaying;

class ReplayGuard {
public:
    explicit ReplayGuard(const Properties* set) { replaying.push_back(set); }
    ~ReplayGuard() { replaying.pop_back(); }
    ReplayGuard(const ReplayGuard&) = delete;
    ReplayGuard& operator=(const ReplayGuard&) = delete;
};

} // namespace

Properties::~Properties() {
    // Sets that outlive this one must not keep pointers to it.
    for (Properties* linked : links_)
        linked->referrers_.erase(this);
    for (Properties* referrer : referrers_) {
        referrer->links_.erase(this);
        std::erase_if(referrer->links_by_path_, [this](const auto& entry) { return entry.second == this; });
    }
    for (const PropertyPtr& property : list_)
        if (property->owner_ == this)
            property->owner_ = nullptr;
}

Property* Properties::own_property(const std::string& name) const {
    if (!indexed_) {
        for (const PropertyPtr& property : list_)
            if (property->name() == name)
                return property.get();
        return nullptr;
    }
    const size_t at = name_index(by_name_, name);
    return holds_at(by_name_, at, name) ? by_name_[at] : nullptr;
}

void Properties::reserve(size_t count) {
    list_.reserve(count);
    if (count > unindexed_most) {
        index_();
        by_name_.reserve(count);
    }
}

void Properties::index_() {
    if (indexed_)
        return;
    // The list holds distinct names so far.
    by_name_.reserve(list_.capacity());
    for (const PropertyPtr& property : list_)
        by_name_.push_back(property.get());
    std::sort(by_name_.begin(), by_name_.end(),
              [](const Property* a, const Property* b) { return a->name() < b->name(); });
    indexed_ = true;
}

Property* Properties::find_property(const std::string& name) const {
    // Most sets link nowhere; they answer without a list of visited sets.
    if (links_.empty())
        return own_property(name);
    std::vector<const Properties*> visited;
    return find_property_(name, visited);
}

Property* Properties::find_property_(const std::string& name, std::vector<const Properties*>& visited) const {
    if (Property* own = own_property(name))
        return own;
    // Sets linked in a cycle are searched once.
    visited.push_back(this);
    for (const Properties* linked : links_) {
        if (contains(visited, linked))
            continue;
        if (Property* found = linked->find_property_(name, visited))
            return found;
    }
    return nullptr;
}

void Properties::mark_changed_() {
    if (manager_)
        manager_->set_changed();
}

void Properties::add(PropertyPtr property) {
    property->owner_ = this;
    if (list_.capacity() == 0)
        reserve(first_room);
    if (!indexed_) {
        if (list_.size() < unindexed_most && !own_property(property->name())) {
            list_.push_back(std::move(property));
            mark_changed_();
            return;
        }
        // A name given again, or one property too many for the list alone.
        index_();
    }
    const size_t at = name_index(by_name_, property->name());
    if (holds_at(by_name_, at, property->name()))
        by_name_[at] = property.get();
    else
        by_name_.insert(by_name_.begin() + std::ptrdiff_t(at), property.get());
    list_.push_back(std::move(property));
    mark_changed_();
}

void Properties::remove_property(const std::string& name) { take_property(name); }

Properties::PropertyPtr Properties::take_property(const std::string& name) {
    const Property* removed = nullptr;
    if (!indexed_) {
        removed = own_property(name);
        if (!removed)
            return nullptr;
    } else {
        const size_t at = name_index(by_name_, name);
        if (!holds_at(by_name_, at, name))
            return nullptr;
        removed = by_name_[at];
        by_name_.erase(by_name_.begin() + std::ptrdiff_t(at));
    }
    // Held here while it leaves the list: `name` may be its own. No entry before the first one is it.
    const auto first = std::find_if(list_.begin(), list_.end(),
                                    [removed](const PropertyPtr& listed) { return listed.get() == removed; });
    PropertyPtr property = *first;
    list_.erase(std::remove(first, list_.end(), property), list_.end());
    property->owner_ = nullptr;
    std::erase_if(updaters_, [&name](const UpdaterEntry& entry) { return !entry.updater || entry.name == name; });
    dropped_updaters_ = 0;
    mark_changed_();
    return property;
}

Properties* Properties::link(const std::string& path) {
    const auto it = links_by_path_.find(path);
    if (it != links_by_path_.end())
        return it->second;
    Properties* target = manager_ ? manager_->find_properties(path) : nullptr;
    // A set that follows an inherited link can meet its own path; linking to
    // itself would only make it its own referrer.
    if (!target || target == this)
        return nullptr;
    links_.insert(target);
    links_by_path_[path] = target;
    target->referrers_.insert(this);
    return target;
}

Properties* Properties::unlink(const std::string& path) {
    const auto it = links_by_path_.find(path);
    if (it == links_by_path_.end())
        return nullptr;
    Properties* target = it->second;
    links_by_path_.erase(it);
    links_.erase(target);
    target->referrers_.erase(this);
    return target;
}

void Properties::unlink_set_(Properties* target) {
    links_.erase(target);
    std::erase_if(links_by_path_, [target](const auto& entry) { return entry.second == target; });
    target->referrers_.erase(this);
}

void Properties::on_property_changed(Property& property, const std::string& old_value) {
    std::vector<const Properties*> visited;
    notify_(property, old_value, visited);
}

void Properties::notify_(Property& property, const std::string& old_value, std::vector<const Properties*>& visited) {
    visited.push_back(this);

    // Copies, since an updater may register or drop updaters.
    std::vector<UpdaterPtr> told;
    for (const UpdaterEntry& entry : updaters_)
        if (entry.updater && entry.name == property.name())
            told.push_back(entry.updater);
    for (const UpdaterPtr& updater : told)
        updater->update(property.value());

    // Every set the change reaches follows the link, so a set inheriting the
    // link property moves its link along with the set that owns it.
    if (property.is_link()) {
        unlink(old_value);
        Properties* linked = link(property.value());
        if (linked && !contains(replaying, linked)) {
            // Everything that inherits from the newly linked set hears its values.
            const ReplayGuard guard(linked);
            const std::vector<PropertyPtr> replay = linked->list_;
            for (const PropertyPtr& p : replay)
                linked->on_property_changed(*p, p->value());
        }
    }

    const std::vector<Properties*> referrers(referrers_.begin(), referrers_.end());
    for (Properties* referrer : referrers)
        if (!contains(visited, referrer))
            referrer->notify_(property, old_value, visited);

    if (manager_)
        manager_->on_property_changed(property);
}

void Properties::add_updater(const std::string& name, PropertyHolder* holder, UpdaterPtr updater, UpdaterSpan& span) {
    // A set mostly gets a few: room for them at once saves the first regrowths.
    if (updaters_.empty())
        updaters_.reserve(4);
    const std::uint64_t number = next_updater_number_++;
    if (span.count++ == 0)
        span.first = number;
    updaters_.push_back({name, holder, std::move(updater), number});
}

void Properties::remove_updaters_of(PropertyHolder* holder, const UpdaterSpan& span) {
    if (span.count == 0)
        return;
    // Numbers grow along the list: the holder's first entry is found by halving, and the search
    // ends with its last one. Fewer are found when the set dropped some of them by name.
    auto entry = std::lower_bound(updaters_.begin(), updaters_.end(), span.first,
                                  [](const UpdaterEntry& e, std::uint64_t number) { return e.number < number; });
    for (std::size_t left = span.count; entry != updaters_.end() && left > 0; ++entry) {
        if (entry->holder != holder || !entry->updater)
            continue;
        entry->holder = nullptr;
        entry->updater.reset();
        ++dropped_updaters_;
        --left;
    }
    if (dropped_updaters_ * 2 > updaters_.size())
        compact_updaters_();
}

void Properties::compact_updaters_() {
    std::erase_if(updaters_, [](const UpdaterEntry& entry) { return !entry.updater; });
    dropped_updaters_ = 0;
}

std::size_t Properties::updater_count(const std::string& name, const PropertyHolder* holder) const {
    return std::size_t(std::count_if(updaters_.begin(), updaters_.end(), [&](const UpdaterEntry& entry) {
        return entry.updater && entry.name == name && (!holder || entry.holder == holder);
    }));
}

} // namespace tarvo::properties
