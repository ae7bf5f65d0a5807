#pragma once
// One environment variable set (or unset) while an object lives, and put back
// as it was afterwards, set or not, whatever the test did in between.

#include <QByteArray>

#include <optional>

class ScopedEnv {
public:
    // value: the variable's value meanwhile; nothing unsets it.
    ScopedEnv(const char* name, const std::optional<QByteArray>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const QByteArray& value) const;
    void unset() const;

private:
    QByteArray name_;
    std::optional<QByteArray> saved_;
};
