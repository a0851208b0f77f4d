// The FFGL dispatch behind plugMain, with a small registered plugin whose life the test can count:
// the defaults instance, instantiation order, exceptions at the boundary, stale instance IDs.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "ffgl/dispatch.h"
#include "ffgl/ffgl_plugin.h"
#include "ffgl/plugin_info.h"

namespace {

using namespace fx::ffgl;

// What the plugin below records about its life, plus the switches that make it fail at a chosen
// point. Dispatch creates and deletes the plugin objects itself, so a global is how a test sees
// objects it never holds. The counters cover all instances together, the defaults instance
// included.
struct Counts {
  int constructed = 0;
  int destroyed = 0;
  int initGl = 0;
  int deInitGl = 0;
  int connects = 0;
  int disconnects = 0;
  int frames = 0;
  std::vector<std::string> calls;  // order of the setters and GL initialise of the last instance
  // Switches a test sets before a call; the fixture's reset turns them off again.
  bool throwInConstructor = false;
  bool throwInInitGl = false;
  bool failInitGl = false;
  bool failSetter = false;
};
Counts counts;

// A plugin with one parameter of each kind the dispatch treats differently: a ranged float, a
// text, an option and an event. Its overrides count the call first and only then fail or throw, so
// a failed call still shows up in the counts.
class CountingPlugin : public CFFGLPlugin {
 public:
  CountingPlugin() : CFFGLPlugin(false) {
    // Thrown before the count goes up. No destructor runs for an object whose constructor threw,
    // so constructed and destroyed stay comparable.
    if (counts.throwInConstructor) throw std::runtime_error("constructor");
    ++counts.constructed;
    setMinInputs(1);
    setMaxInputs(1);
    // The default of 2.5 lies above 1 on purpose: it shows that the default is kept as given when
    // the range reaches 4.
    setParamInfo(0, "Amount", FF_TYPE_STANDARD, 2.5f);
    setParamRange(0, 0.0f, 4.0f);
    setParamGroup(0, "Grouped");
    setTextParamInfo(1, "Words", FF_TYPE_TEXT, "hello");
    setOptionParamInfo(2, "Pick", 2, 1.0f);
    setParamElementInfo(2, 0, "First", 0.0f);
    setParamElementInfo(2, 1, "Second", 1.0f);
    // An event is either on or off, so this 5 is registered as 1. Both the default query and the
    // instantiation test see 1.
    setParamInfo(3, "Go", FF_TYPE_EVENT, 5.0f);
  }
  ~CountingPlugin() override { ++counts.destroyed; }

  FFResult initGl(const FFGLViewportStruct* viewport) override {
    ++counts.initGl;
    counts.calls.push_back("initGl");
    if (counts.throwInInitGl) throw std::runtime_error("initGl");
    CFFGLPlugin::initGl(viewport);
    return counts.failInitGl ? FF_FAIL : FF_SUCCESS;
  }
  FFResult deInitGl() override {
    ++counts.deInitGl;
    return FF_SUCCESS;
  }
  FFResult setFloatParameter(FFUInt32 index, float value) override {
    // std::to_string writes six decimals, which is why the expected calls read "float 0=2.500000".
    counts.calls.push_back("float " + std::to_string(index) + "=" + std::to_string(value));
    return counts.failSetter ? FF_FAIL : FF_SUCCESS;
  }
  FFResult setTextParameter(FFUInt32 index, const char* text) override {
    counts.calls.push_back("text " + std::to_string(index) + "=" + text);
    return FF_SUCCESS;
  }
  FFResult processOpenGl(const ProcessOpenGLStruct*) override {
    ++counts.frames;
    return FF_SUCCESS;
  }
  FFResult connect() override {
    ++counts.connects;
    return FF_SUCCESS;
  }
  FFResult disconnect() override {
    ++counts.disconnects;
    return FF_SUCCESS;
  }
};

// The factory that dispatch calls for each new instance. The raw pointer passes to dispatch, whose
// deletes are what the destroyed counter observes.
FFResult createCounting(CFFGLPlugin** instance) {
  *instance = new CountingPlugin();
  return FF_SUCCESS;
}

// A namespace-scope object, so the plugin is registered during static initialisation, before the
// first test calls dispatch.
const CFFGLPluginInfo registration(createCounting, "CNT1", "Counting Plugin Long Name", 2, 1, 3, 4, FF_EFFECT,
                                   "counts", "tests");

FFMixed call(FFUInt32 code, FFMixed input = mixedUInt(0), void* instance = nullptr) {
  return dispatch(code, input, instance);
}
// For codes whose input is the address of a struct; a null pointer can be passed to test the
// refusal.
FFMixed callPointer(FFUInt32 code, const void* pointer, void* instance = nullptr) {
  return dispatch(code, mixedPointer(pointer), instance);
}
// The 32-bit member of the result, where status codes and counts are returned.
FFUInt32 low(FFMixed result) { return result.UIntValue; }
// All 64 bits of the result, to catch leftovers in the half that a 32-bit answer does not use.
std::uint64_t whole(FFMixed result) { return std::bit_cast<std::uint64_t>(result); }

// Gives each test a dispatch without a defaults instance and with fresh counts. Dispatch keeps its
// defaults instance between calls, so one left by an earlier test would change the number of
// constructions seen in the next.
class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // Deinitialise comes before the reset, because destroying a leftover defaults instance raises
    // the destroyed counter.
    call(FF_DEINITIALISE);
    counts = Counts{};
  }
  void TearDown() override {
    call(FF_DEINITIALISE);
    counts = Counts{};
  }
  // Returns the instance ID. A failure arrives as FF_FAIL in the low half and not as null, so the
  // tests check low(mixedPointer(id)) as well.
  void* instantiate() {
    const FFGLViewportStruct viewport{0, 0, 16, 9};
    return callPointer(FF_INSTANTIATE_GL, &viewport).PointerValue;
  }
};

TEST_F(Dispatch, MetadataQueriesCreateOneDefaultsInstanceThatDeinitialiseDestroys) {
  EXPECT_FALSE(defaultsInstanceExists());
  EXPECT_EQ(whole(call(FF_GET_NUM_PARAMETERS)), 4u);  // the upper half is zero too
  EXPECT_EQ(low(call(FF_GET_PARAMETER_TYPE, mixedUInt(1))), FF_TYPE_TEXT);
  EXPECT_EQ(low(call(FF_INITIALISE_V2)), FF_SUCCESS);
  // Three calls so far, one construction: the first query creates the defaults instance and the
  // others reuse it.
  EXPECT_EQ(counts.constructed, 1);
  EXPECT_TRUE(defaultsInstanceExists());
  EXPECT_EQ(low(call(FF_DEINITIALISE)), FF_SUCCESS);
  EXPECT_EQ(counts.destroyed, 1);
  EXPECT_FALSE(defaultsInstanceExists());
  EXPECT_EQ(low(call(FF_DEINITIALISE)), FF_SUCCESS);  // nothing left to destroy
  EXPECT_EQ(counts.destroyed, 1);
}

TEST_F(Dispatch, TheInfoRecordsAreFilledCompletely) {
  const auto* info = static_cast<const PluginInfoStruct*>(call(FF_GET_INFO).PointerValue);
  ASSERT_NE(info, nullptr);
  // Compared by length, since a four-character ID fills its field just as the name below does.
  EXPECT_EQ(std::memcmp(info->PluginUniqueID, "CNT1", 4), 0);
  // A 25-character name fills the 16-byte field without a terminator.
  EXPECT_EQ(std::memcmp(info->PluginName, "Counting Plugin ", 16), 0);
  const auto* extended = static_cast<const PluginExtendedInfoStruct*>(call(FF_GET_EXTENDED_INFO).PointerValue);
  ASSERT_NE(extended, nullptr);
  EXPECT_EQ(extended->PluginMajorVersion, 3u);
  EXPECT_EQ(extended->PluginMinorVersion, 4u);
  EXPECT_STREQ(extended->Description, "counts");
  EXPECT_EQ(extended->FreeFrameExtendedDataSize, 0u);
  EXPECT_EQ(extended->FreeFrameExtendedDataBlock, nullptr);
  EXPECT_EQ(counts.constructed, 0);  // no instance needed for either
}

TEST_F(Dispatch, InstantiationSetsEveryDefaultThroughTheSettersBeforeGlInitialise) {
  void* id = instantiate();
  ASSERT_NE(id, nullptr);
  ASSERT_NE(low(mixedPointer(id)), FF_FAIL);
  EXPECT_EQ(counts.constructed, 2);  // the defaults instance and this one
  // The setters run in index order. The option goes through the float setter like the number, and
  // the event arrives as 1 although it was declared with 5.
  EXPECT_EQ(counts.calls, (std::vector<std::string>{"float 0=2.500000", "text 1=hello", "float 2=1.000000",
                                                    "float 3=1.000000", "initGl"}));
  const ProcessOpenGLStruct frame{0, nullptr, 0};
  EXPECT_EQ(low(callPointer(FF_PROCESS_OPENGL, &frame, id)), FF_SUCCESS);
  EXPECT_EQ(low(callPointer(FF_PROCESS_OPENGL, &frame, id)), FF_SUCCESS);
  EXPECT_EQ(counts.connects, 1);  // connected by the first frame only
  EXPECT_EQ(low(call(FF_DEINSTANTIATE_GL, mixedUInt(0), id)), FF_SUCCESS);
  // The instance was connected by its first frame, so de-instantiation disconnects it before
  // deleting it.
  EXPECT_EQ(counts.disconnects, 1);
  EXPECT_EQ(counts.deInitGl, 1);
  // Only the host's instance is gone; the defaults instance lives until deinitialise.
  EXPECT_EQ(counts.destroyed, 1);
  // The ID is stale now: every instance code refuses it instead of touching freed memory.
  EXPECT_EQ(low(callPointer(FF_PROCESS_OPENGL, &frame, id)), FF_FAIL);
  EXPECT_EQ(low(call(FF_DEINSTANTIATE_GL, mixedUInt(0), id)), FF_FAIL);
  // The refused third frame never reached the plugin.
  EXPECT_EQ(counts.frames, 2);
}

// Three failures in turn, each at a later step. The counters run on through the test, so every
// expected number includes the steps before it.
TEST_F(Dispatch, FailuresDuringInstantiationDeleteTheNewInstance) {
  counts.failSetter = true;
  EXPECT_EQ(low(mixedPointer(instantiate())), FF_FAIL);
  // The first refused default ends the instantiation, so GL initialise is not reached and there is
  // nothing of it to undo.
  EXPECT_EQ(counts.initGl, 0);
  EXPECT_EQ(counts.destroyed, 1);

  counts.failSetter = false;
  counts.failInitGl = true;
  EXPECT_EQ(low(mixedPointer(instantiate())), FF_FAIL);
  EXPECT_EQ(counts.deInitGl, 1);  // GL initialise is undone before the delete
  EXPECT_EQ(counts.destroyed, 2);

  counts.failInitGl = false;
  counts.throwInInitGl = true;
  // An exception from GL initialise is treated like a returned failure: GL is undone, the instance
  // deleted and FF_FAIL returned.
  EXPECT_EQ(low(mixedPointer(instantiate())), FF_FAIL);
  EXPECT_EQ(counts.deInitGl, 2);
  EXPECT_EQ(counts.destroyed, 3);
  // Four are the three failed instances and the one defaults instance, which is not destroyed with
  // them.
  EXPECT_EQ(counts.constructed, 4);
}

// Each of these codes needs an instance and has to turn the exception into FF_FAIL, since it must
// not cross into the host.
TEST_F(Dispatch, AnExceptionFromTheConstructorBecomesAFailure) {
  counts.throwInConstructor = true;
  EXPECT_EQ(low(call(FF_GET_NUM_PARAMETERS)), FF_FAIL);
  EXPECT_EQ(low(call(FF_INITIALISE_V2)), FF_FAIL);
  EXPECT_EQ(low(mixedPointer(instantiate())), FF_FAIL);
  EXPECT_EQ(low(call(FF_GET_PLUGIN_CAPS, mixedUInt(FF_CAP_SET_TIME))), FF_FAIL);
  counts.throwInConstructor = false;
  // The failure is not remembered: the next query tries again and gets its defaults instance.
  EXPECT_EQ(low(call(FF_GET_NUM_PARAMETERS)), 4u);
}

TEST_F(Dispatch, RegistryAnswersTheMetadataCodes) {
  EXPECT_EQ(floatOf(call(FF_GET_PARAMETER_DEFAULT, mixedUInt(0))), 2.5f);  // not clamped to 1
  EXPECT_STREQ(static_cast<const char*>(call(FF_GET_PARAMETER_DEFAULT, mixedUInt(1)).PointerValue), "hello");
  EXPECT_EQ(floatOf(call(FF_GET_PARAMETER_DEFAULT, mixedUInt(3))), 1.0f);  // an event registers on/off
  // Index 4 is one past the last parameter. Codes that answer with a number say FF_FAIL, while the
  // name query answers with a null pointer.
  EXPECT_EQ(low(call(FF_GET_PARAMETER_DEFAULT, mixedUInt(4))), FF_FAIL);
  EXPECT_EQ(call(FF_GET_PARAMETER_NAME, mixedUInt(4)).PointerValue, nullptr);
  // The element count depends on the type: 1 for the plain float, the declared 2 for the option
  // and 0 for the event.
  EXPECT_EQ(low(call(FF_GET_NUM_PARAMETER_ELEMENTS, mixedUInt(0))), 1u);
  EXPECT_EQ(low(call(FF_GET_NUM_PARAMETER_ELEMENTS, mixedUInt(2))), 2u);
  EXPECT_EQ(low(call(FF_GET_NUM_PARAMETER_ELEMENTS, mixedUInt(3))), 0u);
  EXPECT_EQ(low(call(FF_GET_PARAMETER_USAGE, mixedUInt(3))), FF_USAGE_STANDARD);
  // Parameter 2, element 1. Elements count from 0, so {2, 2} below is just past the end.
  const ParameterElementStruct second{2, 1};
  EXPECT_STREQ(static_cast<const char*>(callPointer(FF_GET_PARAMETER_ELEMENT_NAME, &second).PointerValue), "Second");
  EXPECT_EQ(floatOf(callPointer(FF_GET_PARAMETER_ELEMENT_VALUE, &second)), 1.0f);
  const ParameterElementStruct beyond{2, 2};
  EXPECT_EQ(callPointer(FF_GET_PARAMETER_ELEMENT_NAME, &beyond).PointerValue, nullptr);
  EXPECT_EQ(low(callPointer(FF_GET_PARAMETER_ELEMENT_VALUE, &beyond)), FF_FAIL);

  // The struct is both request and answer. It starts at 9 so that a range left unwritten would
  // show.
  GetRangeStruct range{0, {9.0f, 9.0f}};
  EXPECT_EQ(low(callPointer(FF_GET_RANGE, &range)), FF_SUCCESS);
  EXPECT_EQ(range.range.min, 0.0f);
  EXPECT_EQ(range.range.max, 4.0f);
  range = GetRangeStruct{77, {9.0f, 9.0f}};
  EXPECT_EQ(low(callPointer(FF_GET_RANGE, &range)), FF_SUCCESS);
  EXPECT_EQ(range.range.max, 1.0f);  // unknown parameters get 0..1

  EXPECT_EQ(low(call(FF_GET_PARAMETER_VISIBILITY, mixedUInt(2))), 1u);
  EXPECT_EQ(low(call(FF_GET_PARAMETER_VISIBILITY, mixedUInt(4))), FF_FAIL);
}

TEST_F(Dispatch, GroupNamesAreCopiedWithoutTerminatorAndWithinTheHostsLimit) {
  // One request and what it must leave behind: the result code and the whole buffer, untouched
  // part included.
  struct Case {
    FFUInt32 parameter;
    FFUInt32 maxToWrite;
    FFUInt32 result;
    std::string buffer;
  };
  // Of the refusals, one has no room to write and one names an unknown parameter. A known
  // parameter without a group is a success that writes nothing.
  const Case cases[] = {
      {0, 32, FF_SUCCESS, "Grouped#########"},
      {0, 3, FF_SUCCESS, "Gro#############"},
      {1, 32, FF_SUCCESS, "################"},  // no group: nothing written
      {0, 0, FF_FAIL, "################"},
      {9, 32, FF_FAIL, "################"},
  };
  for (const Case& c : cases) {
    // Sixteen marks and a terminator in the 17th byte. The marks show exactly how far the copy
    // went, and the terminator ends the string comparison, as the copy adds none.
    char buffer[17] = "################";
    const GetStringStruct request{c.parameter, {buffer, c.maxToWrite}};
    EXPECT_EQ(low(callPointer(FF_GET_PARAM_GROUP, &request)), c.result) << c.parameter << "/" << c.maxToWrite;
    EXPECT_EQ(std::string(buffer), c.buffer) << c.parameter << "/" << c.maxToWrite;
  }
  const GetStringStruct noAddress{0, {nullptr, 8}};
  EXPECT_EQ(low(callPointer(FF_GET_PARAM_GROUP, &noAddress)), FF_FAIL);
}

TEST_F(Dispatch, InstanceOnlyCodesAnswerAsAHostExpects) {
  void* id = instantiate();
  ASSERT_NE(low(mixedPointer(id)), FF_FAIL);
  EXPECT_EQ(low(call(FF_GET_INPUT_STATUS, mixedUInt(0), id)), FF_INPUT_INUSE);
  // The plugin declares at most one input, so index 1 does not exist.
  EXPECT_EQ(low(call(FF_GET_INPUT_STATUS, mixedUInt(1), id)), FF_FAIL);
  EXPECT_EQ(low(call(FF_ENABLE_PLUGIN_CAP, mixedUInt(FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION), id)), FF_FAIL);
  EXPECT_EQ(low(call(FF_SET_PARAMETER_ELEMENT_VALUE, mixedUInt(0), id)), FF_FAIL);
  // The count goes in as 5 and must come back as 0, or the host would read events through the null
  // pointer.
  GetParamEventsStruct events{5, nullptr};
  EXPECT_EQ(low(callPointer(FF_GET_PARAMETER_EVENTS, &events, id)), FF_SUCCESS);
  EXPECT_EQ(events.numEvents, 0u);
  const SetHostinfoStruct host{"Host", nullptr};
  EXPECT_EQ(low(callPointer(FF_SET_HOSTINFO, &host, id)), FF_SUCCESS);
  EXPECT_EQ(static_cast<CFFGLPlugin*>(id)->hostName(), "Host");
  // A null version from the host is kept as an empty string.
  EXPECT_EQ(static_cast<CFFGLPlugin*>(id)->hostVersion(), "");
  EXPECT_EQ(low(call(FF_SET_SAMPLERATE, mixedUInt(48000), id)), FF_SUCCESS);
  // These codes read a struct through the pointer, so a null one has to be refused before the
  // plugin is called.
  EXPECT_EQ(low(callPointer(FF_SET_TIME, nullptr, id)), FF_FAIL);
  EXPECT_EQ(low(callPointer(FF_SET_BEATINFO, nullptr, id)), FF_FAIL);
  EXPECT_EQ(low(callPointer(FF_SET_PARAMETER, nullptr, id)), FF_FAIL);
  EXPECT_EQ(low(callPointer(FF_PROCESS_OPENGL, nullptr, id)), FF_FAIL);
  // Disconnect without a connection is still the plugin's call; connect marks the instance.
  EXPECT_EQ(low(call(FF_CONNECT, mixedUInt(0), id)), FF_SUCCESS);
  EXPECT_TRUE(static_cast<CFFGLPlugin*>(id)->connected());
  EXPECT_EQ(low(call(FF_DISCONNECT, mixedUInt(0), id)), FF_SUCCESS);
  EXPECT_FALSE(static_cast<CFFGLPlugin*>(id)->connected());
  EXPECT_EQ(low(call(FF_DEINSTANTIATE_GL, mixedUInt(0), id)), FF_SUCCESS);
  // The explicit disconnect cleared the connected mark, so de-instantiation skips the step it took
  // in the test with frames.
  EXPECT_EQ(counts.disconnects, 1);  // not disconnected again on the way out
}

}  // namespace
