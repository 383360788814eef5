/*
 * Does exact arithmetic in place on an array of limbs, least significant first, with size_ telling
 * how many are in use. Values are built by multiplying, adding and shifting, then compared and
 * subtracted to draw out quotient digits. The top limb in use is never zero and zero has no limbs,
 * a rule that BitLength and Compare rely on. Growth past the capacity throws.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>

// A non-negative integer of up to Capacity 32-bit limbs, kept on the stack. It serves the exact decimal
// conversions of extended-precision values that the 128-bit fast paths cannot reach: the largest operand
// there is a 64-bit significand scaled by about 10^6100, some 20 300 bits.
class BigUnsigned {
public:
    static constexpr int Capacity = 720;

    explicit BigUnsigned(uint64_t Value) {
        limbs_[0] = static_cast<uint32_t>(Value);
        limbs_[1] = static_cast<uint32_t>(Value >> 32);
        size_ = limbs_[1] != 0 ? 2 : (limbs_[0] != 0 ? 1 : 0);
    }
    BigUnsigned(const BigUnsigned&) = delete;
    BigUnsigned& operator=(const BigUnsigned&) = delete;

    void Assign(const BigUnsigned& Other) {
        size_ = Other.size_;
        // Limbs from size_ up are never initialised, so only those in use are copied.
        std::copy(Other.limbs_, Other.limbs_ + size_, limbs_);
    }

    bool IsZero() const { return size_ == 0; }

    int BitLength() const {
        if (size_ == 0) return 0;
        return (size_ - 1) * 32 + (32 - __builtin_clz(limbs_[size_ - 1]));
    }

    // Factor must not be zero: the limbs would become zero while size_ stayed, as nothing is
    // trimmed here.
    void MultiplySmall(uint32_t Factor) {
        uint64_t carry = 0;
        for (int i = 0; i < size_; ++i) {
            uint64_t product = static_cast<uint64_t>(limbs_[i]) * Factor + carry;
            limbs_[i] = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) Push(static_cast<uint32_t>(carry));
    }

    void AddSmall(uint32_t Addend) {
        uint64_t carry = Addend;
        for (int i = 0; i < size_ && carry != 0; ++i) {
            uint64_t sum = static_cast<uint64_t>(limbs_[i]) + carry;
            limbs_[i] = static_cast<uint32_t>(sum);
            carry = sum >> 32;
        }
        // Adding to zero skips the loop, and the addend becomes the first limb.
        if (carry != 0) Push(static_cast<uint32_t>(carry));
    }

    void MultiplyPow5(int Exponent) {
        // The largest power of five that fits a limb, which keeps the passes few: exponent 30
        // multiplies by 5^13 twice, then by 625.
        constexpr uint32_t Pow5To13 = 1220703125;
        for (; Exponent >= 13; Exponent -= 13)
            MultiplySmall(Pow5To13);
        uint32_t rest = 1;
        for (; Exponent > 0; --Exponent)
            rest *= 5;
        MultiplySmall(rest);
    }

    void MultiplyPow10(int Exponent) {
        MultiplyPow5(Exponent);
        // 10^n is 5^n * 2^n, and the power of two is only a shift.
        ShiftLeft(Exponent);
    }

    void ShiftLeft(int Bits) {
        if (size_ == 0 || Bits == 0) return;
        int limbShift = Bits / 32;
        int bitShift = Bits % 32;
        // One limb more than the whole-limb shift takes the bits pushed out of the top; Trim drops
        // it if it stays zero.
        int newSize = size_ + limbShift + 1;
        if (newSize > Capacity) throw std::length_error("BigUnsigned capacity exceeded");
        limbs_[newSize - 1] = 0;
        // From the top down, so that each limb is read before a lower one is moved onto it.
        for (int i = size_ - 1; i >= 0; --i) {
            uint64_t wide = static_cast<uint64_t>(limbs_[i]) << bitShift;
            limbs_[i + limbShift + 1] |= static_cast<uint32_t>(wide >> 32);
            limbs_[i + limbShift] = static_cast<uint32_t>(wide);
        }
        std::fill(limbs_, limbs_ + limbShift, 0u);
        size_ = newSize;
        Trim();
    }

    // Requires Other <= *this.
    void Subtract(const BigUnsigned& Other) {
        int64_t borrow = 0;
        for (int i = 0; i < size_; ++i) {
            int64_t difference = static_cast<int64_t>(limbs_[i]) - (i < Other.size_ ? Other.limbs_[i] : 0) - borrow;
            borrow = difference < 0 ? 1 : 0;
            // A negative difference borrows 2^32 from the next limb: for 2^32 - 1, the low limb
            // becomes 4294967295 and the high one 1 - 0 - 1 = 0, which Trim removes.
            limbs_[i] = static_cast<uint32_t>(difference + (borrow << 32));
        }
        Trim();
    }

    friend int Compare(const BigUnsigned& A, const BigUnsigned& B) {
        if (A.size_ != B.size_) return A.size_ < B.size_ ? -1 : 1;
        for (int i = A.size_ - 1; i >= 0; --i) {
            if (A.limbs_[i] != B.limbs_[i]) return A.limbs_[i] < B.limbs_[i] ? -1 : 1;
        }
        return 0;
    }

private:
    void Push(uint32_t Limb) {
        if (size_ == Capacity) throw std::length_error("BigUnsigned capacity exceeded");
        limbs_[size_++] = Limb;
    }
    void Trim() {
        while (size_ > 0 && limbs_[size_ - 1] == 0)
            --size_;
    }

    uint32_t limbs_[Capacity];
    int size_;
};
