/*
 * Makes random but repeatable calls on a plugin instance: parameter writes, timing and reads,
 * mixing ordinary values with extreme ones. Every choice comes from the generator the caller
 * passes in, and the calls change nothing in this object, so the same seed and the same order of
 * calls give the same sequence. The parameter list given at construction decides which kind of
 * value each index receives.
 */
#include "tools/stress/random_host_calls.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace fx::stress {
namespace {

constexpr size_t kTextCut = 1u << 20;

// At least 0 and below 1. The distribution is made anew for each number, so no state outlives the
// call.
double uniform(std::mt19937_64& random) { return std::uniform_real_distribution<double>(0.0, 1.0)(random); }

const float kSpecialValues[] = {0.0f,
                                -0.0f,
                                1.0f,
                                -1.0f,
                                0.5f,
                                0.49999997f,
                                std::numeric_limits<float>::quiet_NaN(),
                                -std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                FLT_MAX,
                                -FLT_MAX,
                                FLT_MIN,
                                1e-40f,
                                1e30f,
                                -1e30f,
                                1e8f,
                                -1e8f,
                                2147483648.0f,
                                -2147483648.0f,
                                65.0f,
                                33.0f,
                                -33.0f,
                                1000.0f};

}  // namespace

// Builds one long list, "1,2,3-4,5,6-" and so on, from which the long texts are cut. It ends at
// least 4000 characters past kTextCut, so the longest cut below gets its full length, and an item
// adds at most three characters, so the reserved space suffices.
RandomHostCalls::RandomHostCalls(std::vector<host::ParameterInfo> parameters) : parameters_(std::move(parameters)) {
  longSelection_.reserve(kTextCut + 4096);
  for (int i = 1; longSelection_.size() < kTextCut + 4000; ++i) {
    longSelection_ += std::to_string(i % 97) + (i % 3 == 0 ? "-" : ",");
  }
}

// Of 100 draws about 35 fall anywhere in the range, 25 on even steps, 20 outside it and 20 on the
// special values.
float RandomHostCalls::randomValue(const host::ParameterInfo& parameter, std::mt19937_64& random) const {
  const float low = parameter.range.min;
  const float high = parameter.range.max;
  const uint64_t kind = random() % 100;
  if (kind < 35) return static_cast<float>(low + (high - low) * uniform(random));
  if (kind < 60) {
    // The values a host's own controls produce: options, integers and the ends of the range.
    const int steps = parameter.elementCount > 1 ? parameter.elementCount - 1 : 4;
    // Five elements over a range of 0 to 4 give 4 steps and the values 0, 1, 2, 3 and 4. The
    // number of steps is at least one, so the division is defined.
    return low + (high - low) * static_cast<float>(random() % static_cast<uint64_t>(steps + 1)) / static_cast<float>(steps);
  }
  if (kind < 80) {
    // The distance is at least 1 even for an empty range. For 0 to 1 it lies between 1 and 11,
    // giving values from -11 to -1 or from 2 to 12.
    const float span = std::max(high - low, 1.0f) * static_cast<float>(1.0 + 10.0 * uniform(random));
    return random() % 2 == 0 ? low - span : high + span;
  }
  return kSpecialValues[random() % std::size(kSpecialValues)];
}

std::string RandomHostCalls::randomText(std::mt19937_64& random) const {
  static const char* const kSelections[] = {"", "1", "2-4", "4-2", "3-", "-", "odd", "even", "le", "chan", "1,chan",
                                            "0", "999999-1", "1234567", "9", " \t\r\n ", "odd even 1-2 3- ;;,,++",
                                            "\xc3\xa4\xff\xfe", "-------", "1-1-1-1"};
  // Long texts are costly, so they are rarer: 70 percent fixed selections, 20 percent random
  // bytes, 9.5 percent up to 20,000 characters and 0.5 percent around the cut.
  const uint64_t kind = random() % 1000;
  if (kind < 700) return kSelections[random() % std::size(kSelections)];
  if (kind < 900) {
    std::string text;
    const size_t length = random() % 64;
    // Bytes run from 1 to 255; a zero would end the text early for a reader of C strings.
    for (size_t i = 0; i < length; ++i) text += static_cast<char>(1 + random() % 255);
    return text;
  }
  if (kind < 995) return longSelection_.substr(0, 1 + random() % 20000);
  // Around the cut: exactly at it, just below and beyond it.
  static const size_t kLengths[] = {kTextCut - 1, kTextCut, kTextCut + 1, kTextCut + 3999};
  return longSelection_.substr(0, kLengths[random() % std::size(kLengths)]);
}

void RandomHostCalls::writeParameters(const host::PluginInstance& instance, std::mt19937_64& random,
                                      double probability) const {
  for (const host::ParameterInfo& parameter : parameters_) {
    // A probability of 0 writes no parameter and 1 writes each of them, as the drawn number stays
    // below 1.
    if (uniform(random) >= probability) continue;
    if (parameter.isText()) {
      if (random() % 50 == 0) {
        instance.setTextPointer(parameter.index, nullptr);
      } else {
        instance.setText(parameter.index, randomText(random));
      }
    } else if (parameter.type == host::ff::kTypeEvent) {
      // Presses and releases, sometimes several between two frames.
      const int edges = 1 + static_cast<int>(random() % 3);
      // Starts with a press and alternates: two edges end released, one or three leave the event
      // held at 1.
      for (int i = 0; i < edges; ++i) instance.setFloat(parameter.index, i % 2 == 0 ? 1.0f : 0.0f);
    } else {
      instance.setFloat(parameter.index, randomValue(parameter, random));
    }
  }
  // Drawn once per call, whatever the probability; the list's size is the first index past its
  // end.
  if (random() % 200 == 0) {
    // Indices a confused host might send; they must fail and change nothing.
    static const int kBadIndices[] = {-1, static_cast<int>(parameters_.size()), 1000, 0x7fffffff};
    const int index = kBadIndices[random() % std::size(kBadIndices)];
    instance.setFloat(index, 1.0f);
    instance.setText(index, "1");
  }
}

void RandomHostCalls::sendTiming(const host::PluginInstance& instance, std::mt19937_64& random) const {
  static const float kTempos[] = {120.0f, 128.0f, 0.0f, -120.0f, 1.0f, 1.0001f, 999.9f, 1000.0f, 1e9f,
                                  std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
  static const float kPhases[] = {0.0f, 0.999999f, 1.0f, -1e-9f, -3.75f, 8388608.0f, 1e30f,
                                  std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()};
  if (random() % 3 != 0) {
    // Tempo and phase turn odd independently, each one time in four, so a normal tempo also meets
    // a broken phase. Ordinary tempos lie between 60 and 200.
    const float tempo = random() % 4 == 0 ? kTempos[random() % std::size(kTempos)]
                                          : static_cast<float>(60.0 + 140.0 * uniform(random));
    const float phase = random() % 4 == 0 ? kPhases[random() % std::size(kPhases)] : static_cast<float>(uniform(random));
    instance.setBeatInfo(tempo, phase);
  }
  if (random() % 10 == 0) instance.setTime(random() % 2 == 0 ? uniform(random) * 1e6 : -1.0);
}

void RandomHostCalls::readBack(const host::PluginInstance& instance, std::mt19937_64& random) const {
  // Reaches two indices past the end, so reads out of range occur too; they take the float branch.
  // The added 2 also keeps the divisor above zero when there are no parameters.
  const int index = static_cast<int>(random() % (parameters_.size() + 2));
  instance.display(index);
  if (index < static_cast<int>(parameters_.size()) && parameters_[static_cast<size_t>(index)].isText()) {
    instance.getText(index);
  } else {
    instance.getFloat(index);
  }
}

}  // namespace fx::stress
