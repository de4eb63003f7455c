// Win32 handles for a provider's objects: windows, menus, icons and paint
// contexts.
//
// A handle is the object's address as the opaque handle type. The registry
// knows which objects are alive, so a handle whose object is gone (or that
// never named one) is recognised and refused instead of being followed.
// A program has a few dozen objects at most: a plain list is enough, and in
// the page it is less code than a hash table.
#pragma once

#include <algorithm>
#include <vector>

namespace emulation {

template <class Object, class Handle>
class HandleRegistry {
  public:
    Handle Add(Object* object) {
        if (!IsLive(object)) m_live.push_back(object);
        return ToHandle(object);
    }
    void Remove(Object* object) { std::erase(m_live, object); }
    // The live object behind `handle`, or null.
    Object* Find(Handle handle) const {
        auto* object = reinterpret_cast<Object*>(handle);
        return object != nullptr && IsLive(object) ? object : nullptr;
    }
    static Handle ToHandle(Object* object) { return reinterpret_cast<Handle>(object); }

  private:
    bool IsLive(Object* object) const {
        return std::find(m_live.begin(), m_live.end(), object) != m_live.end();
    }

    std::vector<Object*> m_live;
};

}  // namespace emulation
