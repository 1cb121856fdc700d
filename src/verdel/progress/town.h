#pragma once
// A town of a location: its traders and quests.
#include <string>

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class Game;
class QuestManager;

class Town {
public:
    virtual ~Town() = default;
    virtual void write(io::OStream& out) const = 0;
    virtual void read(io::IStream& in) = 0;
    virtual QuestManager& quest_manager() = 0;
};

class SimpleTown : public Town {
public:
    SimpleTown(Game* game, const std::string& name);
    // An empty town to be read.
    explicit SimpleTown(Game* game);
    ~SimpleTown() override;

    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    QuestManager& quest_manager() override;
    const std::string& name() const { return name_; }

private:
    Game* game_;
    std::string name_;
};

const std::string& location_name(const Town& town);
bool quests_all_done(Town& town);

} // namespace tarvo::verdel
