// The concrete string classes.  Include "kernel/values/vstring.h", which
// includes this file.
//
//   class            encoding   kind  unit  storage
//   VText/VTextPath  UTF-16     2     2     handle of 2 x length + 2 bytes
//   VStrInMem        UTF-16     1     2     caller's buffer (2 x capacity + 4)
//   VStr<N>          UTF-16     1     2     the same buffer inside the object
//   VAnsiText        ANSI       6     1     handle of length + 1 bytes
//   VAnsiStrInMem    ANSI       5     1     caller's buffer (capacity + 2)
//   VAnsiStr<N>      ANSI       5     1     inside the object (N <= 255)
//   VMacText         Mac Roman  4     1     handle of length + 1 bytes
//   VMacStrInMem     Mac Roman  3     1     caller's buffer (capacity + 2)
//   VMacStr<N>       Mac Roman  3     1     inside the object (N <= 255)
#pragma once

#include "kernel/values/vstring.h"

// UTF-16 strings.
class VUniString : public VString {
 public:
  bool IsUnicode() const override { return true; }
  bool IsAnsi() const override { return false; }
  bool IsMacRoman() const override { return false; }
  VCharEncoding GetEncoding() const override { return kEncodingUtf16; }
  int32_t GetCharSize() const override { return 2; }

 protected:
  using VString::VString;
};

// One byte per character.
class VByteString : public VString {
 public:
  bool IsUnicode() const override { return false; }
  int32_t GetCharSize() const override { return 1; }

 protected:
  using VString::VString;
};

class VAnsiString : public VByteString {
 public:
  bool IsAnsi() const override { return true; }
  bool IsMacRoman() const override { return false; }
  VCharEncoding GetEncoding() const override { return kEncodingAnsi; }

 protected:
  using VByteString::VByteString;
};

class VMacString : public VByteString {
 public:
  bool IsAnsi() const override { return false; }
  bool IsMacRoman() const override { return true; }
  VCharEncoding GetEncoding() const override { return kEncodingMacRoman; }

 protected:
  using VByteString::VByteString;
};

// The characters of a growable string: a memory-manager handle of exactly
// (length + 1) x unit bytes, the last unit zero.  Locks are counted here so
// that nested LockText/UnlockText pairs keep the handle locked until the
// outermost unlock (the platform's lock bit is not counted).
class VGrowableStore {
 public:
  // A new handle of initialBytes zeros; MakeEmpty(true) cuts it to releaseBytes.
  VGrowableStore(int32_t unitSize, int32_t initialBytes, int32_t releaseBytes);
  VGrowableStore(const VGrowableStore& other);  // duplicate of the other's handle
  ~VGrowableStore();
  VGrowableStore& operator=(const VGrowableStore&) = delete;

  int32_t length() const { return length_; }
  TbxHandle handle() const { return handle_; }
  bool SetLength(int32_t n);
  void MakeEmpty(bool release);
  void SetTerminator();
  void* Lock() const;
  void Unlock() const;
  // The handle becomes a duplicate of other's (the former one disposed unless
  // shared); the length is copied and the shared flag cleared.
  void CopyFrom(const VGrowableStore& other);

 private:
  int32_t unitSize_;
  int32_t releaseBytes_;
  int32_t length_ = 0;
  TbxHandle handle_;
  bool shared_ = false;
  mutable int32_t lockDepth_ = 0;
};

class VText : public VUniString {
 public:
  VText();
  VText(const VText& other);
  explicit VText(const VString& other);
  VText& operator=(const VText& other);
  ~VText() override;

  bool IsDynamic() const override { return true; }
  VStringKind GetStringKind() const override { return kStringKindText; }
  void MakeEmpty(bool release) override { store_.MakeEmpty(release); }
  int32_t GetLength() const override { return store_.length(); }
  void SetTerminator() override { store_.SetTerminator(); }
  void* LockText() const override { return store_.Lock(); }
  void UnlockText() const override { store_.Unlock(); }
  bool SetLength(int32_t n) override;
  VValue* Clone() const override;

  void CopyBuffer(const VText& other) { store_.CopyFrom(other.store_); }
  // Writes count UTF-16 units over the text from its first character: the
  // characters past count stay, and the text grows when count is longer.
  // False, with nothing changed, for a negative count, a null source with a
  // count, or a length the string cannot take.  The null flag is cleared.
  bool WriteText(const UniChar* units, int32_t count);
  // The character handle (owned by the string).
  TbxHandle GetHandle() const { return store_.handle(); }

 private:
  VGrowableStore store_;
};

// A VText with its own class identity.
class VTextPath : public VText {
 public:
  VTextPath() = default;
  VTextPath(const VTextPath& other) = default;
  explicit VTextPath(const VString& other) : VText(other) {}
  VValue* Clone() const override;
};

class VStrInMem : public VUniString {
 public:
  // Over buffer (2 x capacity + 4 bytes, owned by the caller); emptied when
  // clear is set.
  VStrInMem(uint16_t* buffer, int32_t capacity, bool clear);

  bool IsDynamic() const override { return false; }
  VStringKind GetStringKind() const override { return kStringKindUniInMem; }
  void MakeEmpty(bool release) override;
  int32_t GetLength() const override { return buffer_[0]; }
  void SetTerminator() override { buffer_[1 + buffer_[0]] = 0; }
  void* LockText() const override { return buffer_ + 1; }
  void UnlockText() const override {}
  bool SetLength(int32_t n) override;
  // A new VStrInMem over the same buffer.
  VValue* Clone() const override;

 protected:
  VStrInMem(const VStrInMem&) = default;
  void Rebind(uint16_t* buffer) { buffer_ = buffer; }

 private:
  uint16_t* buffer_;
};

template <int N>
class VStr : public VStrInMem {
  static_assert(N > 0 && N <= 65535, "the length field is 16 bits");

 public:
  VStr() : VStrInMem(storage_, N, true) { MakeEmpty(true); }
  VStr(const VStr& other) : VStrInMem(other) {
    Rebind(storage_);
    MakeEmpty(true);
    AssignString(other);
  }
  explicit VStr(const VString& other) : VStr() { AssignString(other); }
  VStr& operator=(const VStr& other) {
    if (this != &other) AssignString(other);
    return *this;
  }
  VStr& operator=(const VString& other) {
    if (this != &other) AssignString(other);
    return *this;
  }
  // A copy of the text in a new object; never null.
  VValue* Clone() const override {
    auto* copy = new VStr<N>(*this);
    copy->SetNull(false);
    return copy;
  }

 private:
  uint16_t storage_[N + 2];
};

// The byte-string storage of the InMem classes: a length byte, the
// characters, a zero byte.
class VByteBufferStore {
 public:
  VByteBufferStore(uint8_t* buffer, int32_t capacity) : buffer_(buffer), capacity_(capacity) {}
  int32_t length() const { return buffer_[0]; }
  uint8_t* chars() const { return buffer_ + 1; }
  uint8_t* buffer() const { return buffer_; }
  bool SetLength(int32_t n);
  void MakeEmpty() {
    buffer_[0] = 0;
    buffer_[1] = 0;
  }
  void SetTerminator() { buffer_[1 + buffer_[0]] = 0; }
  void Rebind(uint8_t* buffer) { buffer_ = buffer; }

 private:
  uint8_t* buffer_;
  int32_t capacity_;
};

class VAnsiText : public VAnsiString {
 public:
  VAnsiText();
  VAnsiText(const VAnsiText& other);
  explicit VAnsiText(const VString& other);
  VAnsiText& operator=(const VAnsiText& other);
  ~VAnsiText() override;

  bool IsDynamic() const override { return true; }
  VStringKind GetStringKind() const override { return kStringKindAnsiText; }
  void MakeEmpty(bool release) override { store_.MakeEmpty(release); }
  int32_t GetLength() const override { return store_.length(); }
  void SetTerminator() override { store_.SetTerminator(); }
  void* LockText() const override { return store_.Lock(); }
  void UnlockText() const override { store_.Unlock(); }
  bool SetLength(int32_t n) override;
  VValue* Clone() const override;
  TbxHandle GetHandle() const { return store_.handle(); }

 private:
  VGrowableStore store_;
};

class VAnsiStrInMem : public VAnsiString {
 public:
  // Over buffer (capacity + 2 bytes, capacity at most 255, owned by the
  // caller); emptied when clear is set.
  VAnsiStrInMem(uint8_t* buffer, int32_t capacity, bool clear);

  bool IsDynamic() const override { return false; }
  VStringKind GetStringKind() const override { return kStringKindAnsiInMem; }
  void MakeEmpty(bool) override { store_.MakeEmpty(); }
  int32_t GetLength() const override { return store_.length(); }
  void SetTerminator() override { store_.SetTerminator(); }
  void* LockText() const override { return store_.chars(); }
  void UnlockText() const override {}
  bool SetLength(int32_t n) override;
  VValue* Clone() const override;

 protected:
  VAnsiStrInMem(const VAnsiStrInMem&) = default;
  void Rebind(uint8_t* buffer) { store_.Rebind(buffer); }

 private:
  VByteBufferStore store_;
};

template <int N>
class VAnsiStr : public VAnsiStrInMem {
  static_assert(N > 0 && N <= 255, "the length field is one byte");

 public:
  VAnsiStr() : VAnsiStrInMem(storage_, N, true) { MakeEmpty(true); }
  VAnsiStr(const VAnsiStr& other) : VAnsiStrInMem(other) {
    Rebind(storage_);
    MakeEmpty(true);
    AssignString(other);
  }
  explicit VAnsiStr(const VString& other) : VAnsiStr() { AssignString(other); }
  VAnsiStr& operator=(const VAnsiStr& other) {
    if (this != &other) AssignString(other);
    return *this;
  }
  VAnsiStr& operator=(const VString& other) {
    if (this != &other) AssignString(other);
    return *this;
  }
  // A copy of the text in a new object; never null.
  VValue* Clone() const override {
    auto* copy = new VAnsiStr<N>(*this);
    copy->SetNull(false);
    return copy;
  }

 private:
  uint8_t storage_[N + 2];
};

class VMacText : public VMacString {
 public:
  VMacText();
  VMacText(const VMacText& other);
  explicit VMacText(const VString& other);
  VMacText& operator=(const VMacText& other);
  ~VMacText() override;

  bool IsDynamic() const override { return true; }
  VStringKind GetStringKind() const override { return kStringKindMacText; }
  void MakeEmpty(bool release) override { store_.MakeEmpty(release); }
  int32_t GetLength() const override { return store_.length(); }
  void SetTerminator() override { store_.SetTerminator(); }
  void* LockText() const override { return store_.Lock(); }
  void UnlockText() const override { store_.Unlock(); }
  bool SetLength(int32_t n) override;
  VValue* Clone() const override;
  TbxHandle GetHandle() const { return store_.handle(); }

 private:
  VGrowableStore store_;
};

class VMacStrInMem : public VMacString {
 public:
  VMacStrInMem(uint8_t* buffer, int32_t capacity, bool clear);

  bool IsDynamic() const override { return false; }
  VStringKind GetStringKind() const override { return kStringKindMacInMem; }
  void MakeEmpty(bool) override { store_.MakeEmpty(); }
  int32_t GetLength() const override { return store_.length(); }
  void SetTerminator() override { store_.SetTerminator(); }
  void* LockText() const override { return store_.chars(); }
  void UnlockText() const override {}
  bool SetLength(int32_t n) override;
  VValue* Clone() const override;

 protected:
  VMacStrInMem(const VMacStrInMem&) = default;
  void Rebind(uint8_t* buffer) { store_.Rebind(buffer); }

 private:
  VByteBufferStore store_;
};

template <int N>
class VMacStr : public VMacStrInMem {
  static_assert(N > 0 && N <= 255, "the length field is one byte");

 public:
  VMacStr() : VMacStrInMem(storage_, N, true) { MakeEmpty(true); }
  VMacStr(const VMacStr& other) : VMacStrInMem(other) {
    Rebind(storage_);
    MakeEmpty(true);
    AssignString(other);
  }
  explicit VMacStr(const VString& other) : VMacStr() { AssignString(other); }
  VMacStr& operator=(const VMacStr& other) {
    if (this != &other) AssignString(other);
    return *this;
  }
  VMacStr& operator=(const VString& other) {
    if (this != &other) AssignString(other);
    return *this;
  }
  // A copy of the text in a new object; never null.
  VValue* Clone() const override {
    auto* copy = new VMacStr<N>(*this);
    copy->SetNull(false);
    return copy;
  }

 private:
  uint8_t storage_[N + 2];
};
