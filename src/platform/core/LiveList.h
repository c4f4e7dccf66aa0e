#pragma once
// The live (enabled and active) components of one kind, in the order they were enabled, so the renderer, the
// UI and Camera::main() need not scan every object of the scene each frame. Components add themselves in
// OnEnable and leave in OnDisable, which the engine also calls before destroying them. One list serves every
// engine of the process: a reader that may share it with another engine checks each item's engine().
#include <algorithm>
#include <vector>

namespace fl {

template <class T>
class LiveList {
  public:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
    static void Add(T* item) {
        auto& v = Items();
        if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
    }
    static void Remove(T* item) { std::erase(Items(), item); }
};

}  // namespace fl
