# Builds the page's WebAssembly module with Debian's clang for wasm32-wasi,
# over wasi-libc and libc++ (packages wasi-libc, libc++-14-dev-wasm32,
# libc++abi-14-dev-wasm32, libclang-rt-14-dev-wasm32 and lld-14). The page's
# own loader supplies the few WASI calls the module makes.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(VORLANTIS_WEB ON)

set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_AR llvm-ar-14 CACHE FILEPATH "")
set(CMAKE_RANLIB llvm-ranlib-14 CACHE FILEPATH "")

# wasi-libc's headers and libraries, where Debian puts them.
set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi /usr/include/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# libc++ for WASI is built without exceptions, and the program throws none.
# Bulk memory (every browser since 2021) makes a clear or a copy of a
# window's pixels one instruction rather than a loop.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -mbulk-memory")
