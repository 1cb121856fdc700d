/*
 * Files items by type key and then by name, and saves and restores that tree. The manager picks
 * the category and tells the listeners; the category does the list work and calls the items.
 * Within the manager a category receives its owner from find_category, and without an owner
 * on_added and on_day_end are skipped. Removing takes items out at once, while items marked spent
 * elsewhere stay filed until purge_spent. Loading fills the lists directly, so it calls neither
 * on_added nor the listeners.
 */
#include "verdel/items/inventory_manager.h"

#include <algorithm>
#include <vector>

#include "tarvo/io/containers.h"
#include "tarvo/io/ptr_io.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t inventory_version = 0;
constexpr int32_t category_version = 0;
// The least bytes an element takes on the stream: a category (key length,
// version, name count), a name list (name length, item count), an item
// reference (its handle).
constexpr int64_t category_min_bytes = 12;
constexpr int64_t name_list_min_bytes = 8;
constexpr int64_t item_min_bytes = 4;

// Two items without a slot do not match, so they never displace each other.
bool same_slot(const std::optional<std::string>& held, const std::optional<std::string>& slot) {
    return held && slot && *held == *slot;
}

} // namespace

// --- InventoryCategory ---

void InventoryCategory::add_item(const InventoryItemPtr& item) {
    // Filing revives an item; one still marked spent would vanish at the next purge.
    item->set_spent(false);
    ItemList& list = items_[item->name()];
    const std::optional<std::string> slot = item->exclusive_slot();
    // An item with a slot takes the list position of the one that holds the slot, so the list does
    // not grow. Items without a slot go to the end.
    const auto held =
        slot ? std::find_if(list.begin(), list.end(),
                            [&](const InventoryItemPtr& other) { return same_slot(other->exclusive_slot(), slot); })
             : list.end();
    if (held != list.end())
        *held = item;
    else
        list.push_back(item);
    // Called once the item is in its list, so the item finds itself filed if it looks at the
    // inventory.
    if (owner_)
        item->on_added(*owner_);
}

// Matches by name, so the items that go are the first filed and need not include the one passed.
// With three filed and a count of 5, it removes three and returns 3. An unknown name gets an empty
// list here, which stays until purge_spent.
int InventoryCategory::remove_items(const InventoryItem& item, int count) {
    ItemList& list = items_[item.name()];
    int removed = 0;
    while (!list.empty() && removed < count) {
        // The passed item may itself be filed here and be destroyed by the pop, so it is not used
        // once the loop has begun. The mark tells other holders of the pointer that the item is
        // gone.
        list.front()->mark_spent();
        list.pop_front();
        ++removed;
    }
    return removed;
}

bool InventoryCategory::purge_spent() {
    bool erased = false;
    for (auto it = items_.begin(); it != items_.end();) {
        // The call stands to the right of |=, which does not short-circuit, so every list is
        // purged even after the first hit. Dropping a list that was already empty does not count
        // as an erasure.
        erased |= it->second.remove_if([](const InventoryItemPtr& item) { return item->is_spent(); }) != 0;
        it = it->second.empty() ? items_.erase(it) : std::next(it);
    }
    return erased;
}

void InventoryCategory::refile_renamed() {
    // One move at a time, walking again from the start after each.
    for (bool moved = true; moved;) {
        // A moved item then matches its key, so each pass leaves one fewer to move and the loop
        // ends as long as names hold still.
        moved = false;
        for (auto& entry : items_) {
            // Named copies: lambdas may not capture structured bindings on every compiler we build with.
            const std::string& name = entry.first;
            auto& list = entry.second;
            const auto renamed = std::find_if(list.begin(), list.end(),
                                              [&](const InventoryItemPtr& item) { return item->name() != name; });
            if (renamed == list.end())
                continue;
            // Copied, not referenced: the erase below destroys the list element.
            const InventoryItemPtr item = *renamed;
            list.erase(renamed);
            // Goes to the end of the new list without the slot check and on_added of add_item,
            // since the item was already owned. This may insert into the map being walked, hence
            // the fresh walk.
            items_[item->name()].push_back(item);
            moved = true;
            break;
        }
    }
}

int InventoryCategory::total_count() const {
    size_t count = 0;
    for (const auto& entry : items_)
        count += entry.second.size();
    return int(count);
}

bool InventoryCategory::has_same_slot_item(const InventoryItem& item) const {
    const auto found = items_.find(item.name());
    if (found == items_.end())
        return false;
    const std::optional<std::string> slot = item.exclusive_slot();
    return std::any_of(found->second.begin(), found->second.end(),
                       [&](const InventoryItemPtr& held) { return same_slot(held->exclusive_slot(), slot); });
}

// Compares addresses, turning a plain reference into the shared pointer that owns it. It searches
// under the item's present name, so an item renamed since filing is found only after
// refile_renamed.
InventoryItemPtr InventoryCategory::find_shared_item(const InventoryItem& item) const {
    const auto found = items_.find(item.name());
    if (found == items_.end())
        return nullptr;
    for (const InventoryItemPtr& held : found->second)
        if (held.get() == &item)
            return held;
    return nullptr;
}

void InventoryCategory::end_day() {
    // Collected first: an item may change the inventory from its day call.
    std::vector<InventoryItemPtr> items;
    items.reserve(size_t(total_count()));
    for (const auto& entry : items_)
        items.insert(items.end(), entry.second.begin(), entry.second.end());
    if (!owner_)
        return;
    // The copied pointers keep the items alive, so one that an earlier call removed still gets its
    // own day call.
    for (const InventoryItemPtr& item : items)
        item->on_day_end(*owner_);
}

void InventoryCategory::register_prototypes(Game& game) const {
    // Prototypes are made afresh from the name alone: one the catalogue holds stays.
    ItemCreator& creator = game.item_creator();
    // The first item stands for its whole list, and empty lists are passed over.
    for (const auto& entry : items_)
        if (!entry.second.empty() && !creator.has_item(entry.second.front()->name()))
            creator.add_prototype(*entry.second.front());
}

// --- InventoryManager ---

void InventoryManager::add_item(const InventoryItemPtr& item) {
    const std::string key = item->type_key();
    // Keeps a category that exists and makes one otherwise, so the lookup below cannot return
    // null. That lookup also sets the owner, without which on_added would not run.
    categories_.try_emplace(key);
    find_category(key)->add_item(item);
    notify_changed();
}

int InventoryManager::remove_items(const InventoryItem& item, int count) {
    const auto found = categories_.find(item.type_key());
    if (found == categories_.end())
        return 0;
    const int removed = found->second.remove_items(item, count);
    if (removed > 0)
        notify_changed();
    return removed;
}

// Assigns, unlike the try_emplace in add_item: a category already under the key is replaced by an
// empty one. Listeners are not told.
void InventoryManager::add_category(const std::string& type_key) { categories_[type_key] = InventoryCategory(); }

InventoryCategory* InventoryManager::find_category(const std::string& type_key) {
    const auto found = categories_.find(type_key);
    if (found == categories_.end())
        return nullptr;
    // Set at each lookup because categories made by add_item, add_category or read_inventory start
    // without an owner.
    found->second.set_owner(owner_);
    return &found->second;
}

int InventoryManager::item_count(const InventoryItem& item) const {
    const auto category = categories_.find(item.type_key());
    if (category == categories_.end())
        return 0;
    const auto& lists = category->second.items_by_name();
    const auto list = lists.find(item.name());
    return list == lists.end() ? 0 : int(list->second.size());
}

void InventoryManager::purge_spent() {
    bool erased = false;
    // All categories are purged before the listeners get one call for the whole purge.
    for (auto& entry : categories_)
        erased |= entry.second.purge_spent();
    if (erased)
        notify_changed();
}

void InventoryManager::notify_changed() {
    // By id, so that a listener may add or remove listeners while it runs.
    for (auto it = listeners_.begin(); it != listeners_.end();) {
        const int id = it->first;
        // A copy, so the function outlives its own removal from the map.
        const Listener listener = it->second;
        listener(this);
        // Looks up the next higher id afresh: if listener 1 of 1, 2 and 3 removes 2, the walk goes
        // on with 3. A listener added meanwhile has a higher id and is called in the same round.
        it = listeners_.upper_bound(id);
    }
}

bool InventoryManager::has_same_slot_item(const InventoryItem& item) const {
    if (!item.exclusive_slot())
        return false;
    const auto found = categories_.find(item.type_key());
    return found != categories_.end() && found->second.has_same_slot_item(item);
}

InventoryItemPtr InventoryManager::find_shared_item(const InventoryItem& item) const {
    const auto found = categories_.find(item.type_key());
    return found == categories_.end() ? nullptr : found->second.find_shared_item(item);
}

void InventoryManager::end_day() {
    std::vector<InventoryCategory*> categories;
    categories.reserve(categories_.size());
    // Collected through find_category so that each has its owner. A category that a day call
    // creates is not in this list, and the pointers stay valid because map nodes do not move on
    // insertion.
    for (const auto& entry : categories_)
        categories.push_back(find_category(entry.first));
    for (InventoryCategory* category : categories)
        category->end_day();
}

int InventoryManager::add_listener(Listener listener) {
    // Ids only count up, so a removed listener's id is not given out again and listeners run in
    // the order they were added.
    const int id = next_listener_id_++;
    listeners_[id] = std::move(listener);
    return id;
}

// --- Streams ---

void write_inventory_category(io::OStream& out, const InventoryCategory& category) {
    out.write_int32(category_version);
    io::write_map(
        out, category.items_, io::WriteItem{}, [](io::OStream& stream, const InventoryCategory::ItemList& items) {
            io::write_container(stream, items,
                                [](io::OStream& s, const InventoryItemPtr& item) { io::write_shared(s, item); });
        });
}

void read_inventory_category(io::IStream& in, InventoryCategory& category) {
    // The items go but the owner stays.
    category.items_.clear();
    int32_t version = 0;
    int32_t name_count = 0;
    if (!in.read_int32(version) || !read_checked_count(in, name_count, false, name_list_min_bytes))
        return;
    for (int32_t n = 0; n < name_count; ++n) {
        std::string name;
        in.read_string(name);
        int32_t item_count = 0;
        if (!in.good() || !read_checked_count(in, item_count, true, item_min_bytes))
            return;
        // Made even for a count of 0, so empty lists survive saving and loading.
        InventoryCategory::ItemList& list = category.items_[name];
        for (int32_t i = 0; i < item_count; ++i) {
            InventoryItemPtr item;
            io::read_shared(in, item);
            if (!in.good())
                return;
            // An empty reference files nothing.
            if (item)
                list.push_back(std::move(item));
        }
    }
}

void write_inventory(io::OStream& out, const InventoryManager& inventory) {
    out.write_int32(inventory_version);
    io::write_map(out, inventory.categories_, io::WriteItem{}, write_inventory_category);
}

void read_inventory(io::IStream& in, InventoryManager& inventory) {
    inventory.categories_.clear();
    int32_t version = 0;
    int32_t count = 0;
    if (in.read_int32(version) && read_checked_count(in, count, false, category_min_bytes)) {
        for (int32_t c = 0; c < count; ++c) {
            std::string key;
            in.read_string(key);
            InventoryCategory category;
            if (in.good())
                read_inventory_category(in, category);
            // A category whose record broke off is dropped whole; those read before it stay.
            if (!in.good())
                break;
            inventory.categories_[key] = std::move(category);
        }
    }
    if (!inventory.owner_)
        return;
    // Also runs after a failed read, for the categories that did arrive.
    for (const auto& entry : inventory.categories_)
        entry.second.register_prototypes(*inventory.owner_);
}

} // namespace tarvo::verdel
