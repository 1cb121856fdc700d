#pragma once
// A saved object holding a plain pointer to the game, shared by the items so
// that they reach their game; pointed at the game again after every load.
#include "tarvo/io/object.h"

namespace tarvo::verdel {

class Game;

class GameHolder : public io::Object {
public:
    static constexpr const char* class_name = "class tarvo::verdel::GameHolder";

    GameHolder() = default;
    explicit GameHolder(Game* game) : game_(game) {}

    // An int32 version 0; reading discards it.
    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    const char* type_name() const override { return class_name; }

    Game* game() const { return game_; }
    void set_game(Game* game) { game_ = game; }

private:
    Game* game_ = nullptr;
};

} // namespace tarvo::verdel
