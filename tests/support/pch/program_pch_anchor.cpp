// Nothing of its own: the target around this file builds the precompiled header that the test
// programs share in an optimised build (see tests/CMakeLists.txt).
