// Win32 handles for a provider's objects: windows, menus, icons and paint
// contexts.
//
// A handle is the object's address as the opaque handle type. The registry
// knows which objects are alive, so a handle whose object is gone (or that
// never named one) is recognised and refused instead of being followed.
#pragma once

#include <unordered_set>

namespace emulation {

template <class Object, class Handle>
class HandleRegistry {
  public:
    Handle Add(Object* object) {
        m_live.insert(object);
        return ToHandle(object);
    }
    void Remove(Object* object) { m_live.erase(object); }
    // The live object behind `handle`, or null.
    Object* Find(Handle handle) const {
        auto* object = reinterpret_cast<Object*>(handle);
        return object != nullptr && m_live.count(object) != 0 ? object : nullptr;
    }
    static Handle ToHandle(Object* object) { return reinterpret_cast<Handle>(object); }

  private:
    std::unordered_set<Object*> m_live;
};

}  // namespace emulation
