// Component types made by name, for content that names the type it needs (a level record's "handler"). A type
// is in the table once registered; types live as long as the code, so nothing resets the table.
#pragma once

#include "platform/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ComponentTypes {
public:
    using Factory = std::unique_ptr<Component> (*)();

    // A second registration of a name with another factory is refused (an error line; the first one stays).
    static void Register(const std::string& name, Factory make);
    template <class T> static void Register() {
        Register(T::StaticType().name, [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }

    static bool Has(std::string_view name);
    // A new component of the type registered as `name`, on no object yet (GameObject::Attach puts it on one);
    // nullptr when no type is registered under that name.
    static std::unique_ptr<Component> Create(std::string_view name);
    // The registered names, sorted.
    static std::vector<std::string> Names();
};

// At namespace scope in the component's own source file: the type is in the table before main runs. The game
// library is linked whole, so a source file that nothing else calls still registers its type.
#define HM_REGISTER_COMPONENT(T)                                                                                       \
    namespace {                                                                                                        \
    [[maybe_unused]] const bool hmRegistered##T = (::ComponentTypes::Register<T>(), true);                             \
    }
