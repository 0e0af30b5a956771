// Component type names and the table of operations a component type lets others call by name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

// Builds the per-class record through which a component is operated by name and cloned without its
// type being known. HM_COMPONENT gives a class a static TypeInfo, made by MakeTypeInfo on the
// first StaticType call; a DeclareOperations in the class fills the table through Operations. A
// caller gets a function from FindOperation and passes it a component and the argument text. The
// cast to the concrete class is unchecked, so the component must be of the class the table was
// made for, or derived from it.
class Component;

// An operation called by name; `arg` is the text of its one argument (empty when it takes none).
using OperationFn = std::function<void(Component&, const std::string& arg)>;

struct TypeInfo {
    std::string name;
    std::unordered_map<std::string, OperationFn> operations;
    // The class the entry was made for, and whether it (or a base below Component) declares Update and
    // LateUpdate: the frame never visits a component of exactly that class for a callback it lacks.
    const std::type_info* madeFor = nullptr;
    // True by default, so an entry that was not filled by MakeTypeInfo does not claim to lack a
    // callback.
    bool hasUpdate = true, hasLateUpdate = true;
    // Gives null for an unknown name, otherwise a pointer into the table that holds only while the
    // entry stays there.
    const OperationFn* FindOperation(const std::string& op) const {
        auto it = operations.find(op);
        return it == operations.end() ? nullptr : &it->second;
    }
};

int ParseIntArg(const std::string& arg);
float ParseFloatArg(const std::string& arg);
bool ParseBoolArg(const std::string& arg);

// The parameter type of the member function picks the Add overload, and with it how the text is
// parsed. The stored functions capture the member pointer or callable but not this object, so it
// may go once the table is filled. Adding a name again replaces the earlier operation.
template <class T> class Operations {
public:
    explicit Operations(TypeInfo& info) : info_(info) {}
    void Add(const std::string& name, void (T::*fn)()) {
        info_.operations[name] = [fn](Component& c, const std::string&) { (static_cast<T&>(c).*fn)(); };
    }
    void Add(const std::string& name, void (T::*fn)(int)) {
        info_.operations[name] = [fn](Component& c, const std::string& a) { (static_cast<T&>(c).*fn)(ParseIntArg(a)); };
    }
    void Add(const std::string& name, void (T::*fn)(float)) {
        info_.operations[name] = [fn](Component& c, const std::string& a) {
            (static_cast<T&>(c).*fn)(ParseFloatArg(a));
        };
    }
    void Add(const std::string& name, void (T::*fn)(bool)) {
        info_.operations[name] = [fn](Component& c, const std::string& a) {
            (static_cast<T&>(c).*fn)(ParseBoolArg(a));
        };
    }
    void Add(const std::string& name, void (T::*fn)(const std::string&)) {
        info_.operations[name] = [fn](Component& c, const std::string& a) { (static_cast<T&>(c).*fn)(a); };
    }
    // A by-value parameter makes a different member pointer type from a const reference, so it
    // needs its own overload.
    void Add(const std::string& name, void (T::*fn)(std::string)) {
        info_.operations[name] = [fn](Component& c, const std::string& a) { (static_cast<T&>(c).*fn)(a); };
    }
    // Any other shape: a callable taking (T&, const std::string& arg).
    void AddCustom(const std::string& name, std::function<void(T&, const std::string&)> fn) {
        info_.operations[name] = [fn](Component& c, const std::string& a) { fn(static_cast<T&>(c), a); };
    }

private:
    TypeInfo& info_;
};

template <class T> TypeInfo MakeTypeInfo(const char* name) {
    TypeInfo info;
    info.name = name;
    info.madeFor = &typeid(T);
    // The type of &T::Update names the class that declares it. If T merely inherits Component's,
    // it is void (Component::*)() and the flag is false; if T or a base in between declares its
    // own, the type differs and the flag is true.
    info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    // Asks whether the call would compile. A class without DeclareOperations gets an empty table,
    // and so does one whose version takes a different parameter, with no error to tell of it.
    if constexpr (requires(Operations<T> & o) { T::DeclareOperations(o); }) {
        Operations<T> ops(info);
        T::DeclareOperations(ops);
    }
    return info;
}

std::unique_ptr<Component> CloneNotSupported(const char* typeName);

template <class T> std::unique_ptr<Component> CloneComponentOf(const T& src) {
    // The branch must be constexpr, or the copy would be compiled for types that cannot be copied.
    // Deleting a component's copy constructor therefore still builds, and its cloning goes to
    // CloneNotSupported at run time.
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_unique<T>(src);
    } else {
        return CloneNotSupported(T::StaticType().name.c_str());
    }
}

// Put at the top of every concrete component's class body.
#define HM_COMPONENT(T)                                                                                                \
public:                                                                                                                \
    static const ::TypeInfo& StaticType() {                                                                            \
        static const ::TypeInfo info = ::MakeTypeInfo<T>(#T);                                                          \
        return info;                                                                                                   \
    }                                                                                                                  \
    const ::TypeInfo& GetType() const override {                                                                       \
        return StaticType();                                                                                           \
    }                                                                                                                  \
    std::unique_ptr<::Component> CloneComponent() const override {                                                     \
        return ::CloneComponentOf<T>(*this);                                                                           \
    }                                                                                                                  \
                                                                                                                       \
public:
