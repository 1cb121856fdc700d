#pragma once
// Bonuses a product may carry: applied to the game when it is gathered.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tarvo::verdel {

class Game;

class Bonus {
public:
    virtual ~Bonus() = default;
    virtual void apply(Game& game) = 0;
    virtual std::shared_ptr<Bonus> clone() const = 0;
    virtual std::string name() const = 0;
};

// One new water, filed unless the farm's barrels are full.
class AddWaterBonus : public Bonus {
public:
    void apply(Game& game) override;
    std::shared_ptr<Bonus> clone() const override { return std::make_shared<AddWaterBonus>(); }
    std::string name() const override { return "add_water"; }
};

// Waters every planted plant of the current farm.
class PourAllBonus : public Bonus {
public:
    void apply(Game& game) override;
    std::shared_ptr<Bonus> clone() const override { return std::make_shared<PourAllBonus>(); }
    std::string name() const override { return "pour_all"; }
};

// Grows a product on every planted plant of the current farm.
class NewProductAllBonus : public Bonus {
public:
    void apply(Game& game) override;
    std::shared_ptr<Bonus> clone() const override { return std::make_shared<NewProductAllBonus>(); }
    std::string name() const override { return "new_product_all"; }
};

class BonusTable {
public:
    // Stores a clone under the bonus's name.
    void add(const Bonus& bonus);
    // A clone of the named bonus, or an empty pointer.
    std::shared_ptr<Bonus> find(const std::string& name) const;

private:
    std::map<std::string, std::shared_ptr<Bonus>> bonuses_;
};

// "pour_all", "new_product_all", "add_water".
BonusTable make_bonus_table();
// Applies each named bonus of the game's table in order; unknown names are passed over.
void apply_bonuses(Game& game, const std::vector<std::string>& names);

} // namespace tarvo::verdel
