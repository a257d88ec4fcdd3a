#include "fileutil/options.h"

namespace zk {

std::uint32_t CutSizeKibOf(const OptionValues& options) {
  const std::size_t index = ChoiceIndex(kCutSizeOption, options.Value(kCutSizeOption));
  return static_cast<std::uint32_t>(std::stoul(kCutSizeChoices[index].value));
}

DummyNaming DummyNamingOf(const OptionValues& options) {
  DummyNaming naming;
  naming.prefix = options.Value(kDummyPrefixOption);
  naming.extension = options.Value(kDummyExtensionOption);
  // The list's items in order; a value that is none of them is the default.
  constexpr SizeUnit kUnits[] = {SizeUnit::Byte, SizeUnit::KB, SizeUnit::MB};
  naming.unit = kUnits[ChoiceIndex(kDummySizeUnitOption, options.Value(kDummySizeUnitOption))];
  return naming;
}

}  // namespace zk
