// The translation unit that owns the tests' precompiled header; the header
// itself is listed in tests/support/CMakeLists.txt.
