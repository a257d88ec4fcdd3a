# Writes OUTPUT, a C++ source that holds the compiled catalogs EN_MO and
# JA_MO as byte arrays, so that the program carries its catalogs and finds
# them wherever it runs (the build tree, an install, a machine without the
# locales).
#   cmake -DOUTPUT=... -DEN_MO=... -DJA_MO=... -P embed_catalogs.cmake
function(bytes_of file out)
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  # Sixteen bytes a line.
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " hex "${hex}")
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()
bytes_of("${EN_MO}" en)
bytes_of("${JA_MO}" ja)
file(WRITE "${OUTPUT}.tmp" "// Written at build time by system/embed_catalogs.cmake from po/*.po.
#include \"system/message_catalog.h\"

namespace zk {
namespace {

alignas(4) constexpr unsigned char kEnglish[] = {
    ${en}};
alignas(4) constexpr unsigned char kJapanese[] = {
    ${ja}};

}  // namespace

std::span<const unsigned char> EnglishCatalogImage() { return kEnglish; }
std::span<const unsigned char> JapaneseCatalogImage() { return kJapanese; }

}  // namespace zk
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
