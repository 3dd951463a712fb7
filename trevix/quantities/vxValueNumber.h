// TvxValueNumber: the value of a quantity object and the precision it is stored with.
#pragma once

#include <cstdint>
#include <memory>

namespace trevix {

class TvxFile;

class TvxValueNumber {
public:
    // 0 no value stored, 1 stored as a double, 2 stored as an extended.
    int32_t kind = 0;

    std::unique_ptr<TvxValueNumber> clone() const;
    void copyTo(TvxValueNumber& other) const;
    void setValue(long double x);
    long double value() const { return value_; }
    void setBool(bool b) { value_ = b ? 1.0L : 0.0L; }
    bool asBool() const { return value_ != 0; }  // NaN counts as not 0
    // The stream form depends on the quantity type of the owner's value format.
    void read(TvxFile& f, uint16_t qtype);
    void write(TvxFile& f, uint16_t qtype) const;

private:
    long double value_ = 0;
};

}  // namespace trevix
