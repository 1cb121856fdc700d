#pragma once
// Values an application writes one after another (its settings at shutdown, the 3D test's results)
// go to its store in one replacing write when the outermost hold ends; reads in between see them.
// While a demo is recorded each write keeps its own outcome in the stream, so nothing is held then.
// A hold that ends in the store's copy leaves its values to reach the file with the next write that
// changes the file: a value set back before then costs no write.
#include <string>

namespace Kavo {

class KavoAppBase;

class RegistryWriteHold {
public:
    enum class Reach {
        file,
        copy
    };
    explicit RegistryWriteHold(const KavoAppBase& app, Reach reach = Reach::file);
    ~RegistryWriteHold();
    RegistryWriteHold(const RegistryWriteHold&) = delete;
    RegistryWriteHold& operator=(const RegistryWriteHold&) = delete;

private:
    std::string mRegistryKey; // empty when nothing is held
    Reach mReach;
};

} // namespace Kavo
