// The private base of a class whose objects are neither copied nor moved: each one owns or stands
// for something that a copy would share or free twice.
#pragma once

namespace vorx {

class TNonCopyable {
public:
    TNonCopyable(const TNonCopyable&) = delete;
    TNonCopyable& operator=(const TNonCopyable&) = delete;

protected:
    TNonCopyable() = default;
    ~TNonCopyable() = default;
};

}  // namespace vorx
