#pragma once
// Values an application writes one after another (its settings at shutdown, the 3D test's results)
// go to its store in one replacing write when the outermost hold ends; reads in between see them.
// While a demo is recorded each write keeps its own outcome in the stream, so nothing is held then.
#include <string>

namespace Kavo {

class KavoAppBase;

class RegistryWriteHold {
public:
    explicit RegistryWriteHold(const KavoAppBase& app);
    ~RegistryWriteHold();
    RegistryWriteHold(const RegistryWriteHold&) = delete;
    RegistryWriteHold& operator=(const RegistryWriteHold&) = delete;

private:
    std::string mRegistryKey; // empty when nothing is held
};

} // namespace Kavo
