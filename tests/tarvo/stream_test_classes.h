#pragma once
// Small saved classes for the object-stream tests, the fuzz target and the
// benchmark: a linked node (counted pointer, plain reference, wide string) and
// a holder of every container form (with shared pointers in a map). Every
// object made is tracked, so a fuzzer can free what a corrupt stream left
// unowned.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "tarvo/factory.h"
#include "tarvo/io/containers.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/object.h"
#include "tarvo/io/ostream.h"
#include "tarvo/io/ptr_io.h"
#include "tarvo/ptr.h"

namespace tarvo::test {

class Tracked : public io::Object {
public:
    Tracked() { live().insert(this); }
    ~Tracked() override { live().erase(this); }
    Tracked(const Tracked&) : Tracked() {}

    static std::unordered_set<Tracked*>& live() {
        static std::unordered_set<Tracked*> objects;
        return objects;
    }

    // Moves every owning pointer out of the object, so that objects a corrupt
    // stream linked into cycles can be freed one by one.
    virtual void unlink(std::vector<Ptr<io::Object>>& ptrs, std::vector<std::shared_ptr<io::Object>>& shared) = 0;
};

class Node : public Tracked {
public:
    static constexpr const char* class_name = "class tarvo::test::Node";

    int32_t value = 0;
    std::wstring label;
    Ptr<Node> next;       // owning, shared between nodes
    Node* peer = nullptr; // plain reference, not owned

    const char* type_name() const override { return class_name; }

    void write(io::OStream& stream) const override {
        stream.write_int32(0); // version
        stream.write_int32(value);
        stream.write_wstring(label);
        io::write_ptr(stream, next);
        stream.write_object_ref(peer);
    }

    void read(io::IStream& stream) override {
        int32_t version = 0;
        stream.read_int32(version);
        stream.read_int32(value);
        stream.read_wstring(label);
        io::read_ptr(stream, next);
        peer = stream.read_object_as<Node>();
    }

    void unlink(std::vector<Ptr<io::Object>>& ptrs, std::vector<std::shared_ptr<io::Object>>&) override {
        ptrs.emplace_back(next);
        next.reset();
    }
};

class Holder : public Tracked {
public:
    static constexpr const char* class_name = "class tarvo::test::Holder";

    std::vector<Ptr<Node>> nodes;
    std::list<std::string> names;
    std::set<std::string> tags;
    std::map<std::string, int32_t> scores;
    std::map<int32_t, std::shared_ptr<Node>> shared;
    std::vector<float> weights;
    bool flag = false;

    const char* type_name() const override { return class_name; }

    void write(io::OStream& stream) const override {
        stream.write_int32(0); // version
        io::write_container(stream, nodes, [](io::OStream& s, const Ptr<Node>& p) { io::write_ptr(s, p); });
        io::write_container(stream, names);
        io::write_container(stream, tags);
        io::write_map(stream, scores);
        io::write_map(stream, shared, io::WriteItem{},
                      [](io::OStream& s, const std::shared_ptr<Node>& p) { io::write_shared(s, p); });
        io::write_container(stream, weights);
        stream.write_bool(flag);
    }

    void read(io::IStream& stream) override {
        int32_t version = 0;
        stream.read_int32(version);
        io::read_vector(stream, nodes, [](io::IStream& s, Ptr<Node>& p) { io::read_ptr(s, p); });
        io::read_list(stream, names);
        io::read_set(stream, tags);
        io::read_map(stream, scores);
        io::read_map(stream, shared, io::ReadItem{},
                     [](io::IStream& s, std::shared_ptr<Node>& p) { io::read_shared(s, p); });
        io::read_vector(stream, weights);
        stream.read_bool(flag);
    }

    void unlink(std::vector<Ptr<io::Object>>& ptrs, std::vector<std::shared_ptr<io::Object>>& owners) override {
        for (auto& p : nodes)
            ptrs.emplace_back(p);
        nodes.clear();
        for (auto& [key, p] : shared)
            owners.emplace_back(p);
        shared.clear();
    }
};

inline Factory<Node> node_factory;
inline Factory<Holder> holder_factory;

// Frees every tracked object: owning links first, then what nobody owned.
inline void free_live_objects() {
    std::vector<Ptr<io::Object>> ptrs;
    std::vector<std::shared_ptr<io::Object>> owners;
    for (Tracked* object : Tracked::live())
        object->unlink(ptrs, owners);
    ptrs.clear();
    owners.clear();
    while (!Tracked::live().empty())
        delete *Tracked::live().begin();
}

} // namespace tarvo::test
