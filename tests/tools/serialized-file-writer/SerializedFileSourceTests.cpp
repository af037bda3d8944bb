#include "tools/serialized-file-writer/SerializedFileSource.h"

#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "tests/tools/serialized-file-writer/SerializedFileSourceFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::string Repeated(const char* text, std::size_t count)
{
    std::string result;
    for (std::size_t i = 0; i < count; ++i)
        result += text;
    return result;
}

// A source of one object.
std::string OneObject(const char* className, const std::string& fields)
{
    return std::string("{\"objects\": [{\"pathID\": 1, \"class\": \"") + className +
           "\", \"fields\": " + fields + "}]}";
}

// Two transforms, 1 and 2, with the fields given.
std::string TwoTransforms(const std::string& first, const std::string& second)
{
    return "{\"objects\": [{\"pathID\": 1, \"class\": \"Transform\", \"fields\": " + first +
           "}, {\"pathID\": 2, \"class\": \"Transform\", \"fields\": " + second + "}]}";
}

const std::string kDeep = Repeated("[", 100000) + Repeated("]", 100000);

struct BadSource
{
    const char* what;
    std::string source;
    std::string message; // after "<source path>: "
};

const std::vector<BadSource> kBadSources = {
    {"a syntax error", "{\"objects\": [\n  {\"pathID\": 1,\n   \"class\": \"GameObject\",}\n]}",
     "line 3, column 26: Missing a name for object member."},
    {"a syntax error after text of several bytes a character",
     "{\"objects\": [], \"\xC3\xA9\xC3\xA9\": x}", "line 1, column 23: Invalid value."},
    {"an unclosed deep nesting", Repeated("[", 100000), "line 1, column 100001: Invalid value."},
    {"text after the document", "{\"objects\": []} {}",
     "line 1, column 17: The document root must not be followed by other values."},
    {"a top level that is not an object", "[]",
     "the source must be an object with an \"objects\" array"},
    {"a deep nesting for the objects", "{\"objects\": " + kDeep + "}",
     "objects[0] must be an object"},
    {"an unknown top-level member", "{\"objects\": [], \"extrenals\": []}",
     "the source: unknown member \"extrenals\" (the members are \"objects\", \"externals\")"},
    {"externals that are not an array", "{\"objects\": [], \"externals\": \"a\"}",
     "\"externals\" must be an array of paths"},
    {"an empty external", "{\"objects\": [], \"externals\": [\"a\", \"\"]}",
     "externals[1] must be a non-empty path text"},
    {"an unknown object member",
     "{\"objects\": [{\"pathID\": 1, \"class\": \"GameObject\", \"feilds\": {}}]}",
     "objects[0]: unknown member \"feilds\" (the members are \"pathID\", \"class\", \"fields\", \"scriptFields\", \"image\", "
     "\"audioFile\", \"mesh\", \"sprite\", \"controller\", \"animatorClip\", \"fontFile\", \"avatar\")"},
    {"a missing path id", "{\"objects\": [{\"class\": \"GameObject\"}]}",
     "objects[0]: \"pathID\" must be a non-zero integer"},
    {"a zero path id", "{\"objects\": [{\"pathID\": 0, \"class\": \"GameObject\"}]}",
     "objects[0]: \"pathID\" must be a non-zero integer"},
    {"a fractional path id", "{\"objects\": [{\"pathID\": 1.5, \"class\": \"GameObject\"}]}",
     "objects[0]: \"pathID\" must be a non-zero integer"},
    {"a missing class", "{\"objects\": [{\"pathID\": 3}]}",
     "objects[0] (pathID 3): \"class\" must be the name of an engine class"},
    {"an unknown class", "{\"objects\": [{\"pathID\": 3, \"class\": \"Nope\"}]}",
     "objects[0] (pathID 3): no engine class can be made of the name \"Nope\""},
    {"an abstract class", "{\"objects\": [{\"pathID\": 3, \"class\": \"Behaviour\"}]}",
     "objects[0] (pathID 3): no engine class can be made of the name \"Behaviour\""},
    {"a repeated path id",
     "{\"objects\": [{\"pathID\": 4, \"class\": \"GameObject\"}, {\"pathID\": 5, \"class\": "
     "\"GameObject\"}, {\"pathID\": 4, \"class\": \"Transform\"}]}",
     "objects[2] (Transform): pathID 4 is already used by objects[0] (GameObject)"},
    {"fields that are not an object", OneObject("GameObject", "[]"),
     "object pathID 1 (GameObject), \"fields\" must be an object, not an array"},
    {"an unknown field", OneObject("GameObject", "{\"m_Nmae\": \"a\"}"),
     "object pathID 1 (GameObject), field \"m_Nmae\": unknown field; the fields of "
     "\"GameObject\" are \"m_Component\", \"m_Layer\", \"m_Name\", \"m_Tag\", \"m_IsActive\""},
    {"an unknown nested field", OneObject("Transform", "{\"m_LocalPosition\": {\"w\": 1}}"),
     "object pathID 1 (Transform), field \"m_LocalPosition.w\": unknown field; the fields of "
     "\"Vector3f\" are \"x\", \"y\", \"z\""},
    {"a deep nesting in an unknown field", OneObject("GameObject", "{\"deep\": " + kDeep + "}"),
     "object pathID 1 (GameObject), field \"deep\": unknown field; the fields of "
     "\"GameObject\" are \"m_Component\", \"m_Layer\", \"m_Name\", \"m_Tag\", \"m_IsActive\""},
    {"a field given twice", OneObject("GameObject", "{\"m_Name\": \"a\", \"m_Name\": \"b\"}"),
     "object pathID 1 (GameObject), field \"m_Name\": given twice"},
    {"a number for a text", OneObject("GameObject", "{\"m_Name\": 5}"),
     "object pathID 1 (GameObject), field \"m_Name\": must be a string, not a number"},
    {"a deep nesting for a text", OneObject("GameObject", "{\"m_Name\": " + kDeep + "}"),
     "object pathID 1 (GameObject), field \"m_Name\": must be a string, not an array"},
    {"a text for an integer", OneObject("GameObject", "{\"m_Layer\": \"5\"}"),
     "object pathID 1 (GameObject), field \"m_Layer\": must be an integer, not a string"},
    {"a fraction for an integer", OneObject("GameObject", "{\"m_Layer\": 1.5}"),
     "object pathID 1 (GameObject), field \"m_Layer\": must be an integer that fits its type, "
     "not 1.5"},
    {"a negative unsigned integer", OneObject("GameObject", "{\"m_Layer\": -1}"),
     "object pathID 1 (GameObject), field \"m_Layer\": -1 is out of range for \"unsigned int\" "
     "(0 to 4294967295)"},
    {"an unsigned integer too large", OneObject("GameObject", "{\"m_Layer\": 4294967296}"),
     "object pathID 1 (GameObject), field \"m_Layer\": 4294967296 is out of range for "
     "\"unsigned int\" (0 to 4294967295)"},
    {"a byte too large",
     OneObject("BuildSettings", "{\"m_Version\": \"5.6.5f1\", \"runtimeClassHashes\": "
                                "[{\"first\": 4, \"second\": {\"bytes[0]\": 256}}]}"),
     "object pathID 1 (BuildSettings), field \"runtimeClassHashes[0].second.bytes[0]\": 256 is "
     "out of range for \"UInt8\" (0 to 255)"},
    {"a signed integer too large",
     OneObject("BuildSettings", "{\"m_Version\": \"5.6.5f1\", \"runtimeClassHashes\": "
                                "[{\"first\": 2147483648}]}"),
     "object pathID 1 (BuildSettings), field \"runtimeClassHashes[0].first\": 2147483648 is "
     "out of range for \"Type*\" (-2147483648 to 2147483647)"},
    {"a member missing from an array element",
     OneObject("BuildSettings",
               "{\"m_Version\": \"5.6.5f1\", \"runtimeClassHashes\": [{\"first\": 4}]}"),
     "object pathID 1 (BuildSettings), field \"runtimeClassHashes[0].second\": missing; each "
     "array element gives all of its members"},
    {"a boolean for a number", OneObject("Transform", "{\"m_LocalScale\": {\"x\": true}}"),
     "object pathID 1 (Transform), field \"m_LocalScale.x\": must be a number, not a boolean"},
    {"a float out of range", OneObject("Transform", "{\"m_LocalScale\": {\"x\": 1e39}}"),
     "object pathID 1 (Transform), field \"m_LocalScale.x\": 1e+39 is out of "
     "range for a float"},
    {"a number for a boolean", OneObject("GameObject", "{\"m_IsActive\": 1}"),
     "object pathID 1 (GameObject), field \"m_IsActive\": must be true or false, not a number"},
    {"an array for a structure", OneObject("Transform", "{\"m_LocalPosition\": [1, 2, 3]}"),
     "object pathID 1 (Transform), field \"m_LocalPosition\": must be an object, not an array"},
    {"an object for an array", OneObject("Transform", "{\"m_Children\": {}}"),
     "object pathID 1 (Transform), field \"m_Children\": must be an array, not an object"},
    {"a dangling reference", OneObject("GameObject", "{\"m_Component\": [{\"component\": 5}]}"),
     "object pathID 1 (GameObject), field \"m_Component[0].component\": refers to pathID 5, "
     "which no object of this file has"},
    {"a reference to an object of another class", TwoTransforms("{\"m_GameObject\": 2}", "{}"),
     "object pathID 1 (Transform), field \"m_GameObject\": refers to pathID 2, a Transform, "
     "where a GameObject is wanted"},
    {"a reference to a missing external",
     "{\"externals\": [\"library/velta default resources\"], \"objects\": [{\"pathID\": 1, "
     "\"class\": \"Transform\", \"fields\": {\"m_GameObject\": {\"m_FileID\": 2, "
     "\"m_PathID\": 7}}}]}",
     "object pathID 1 (Transform), field \"m_GameObject\": m_FileID 2 names no file (0 is this "
     "file, 1 to 1 its externals in order)"},
    {"a reference to an external of a source without externals",
     OneObject("Transform", "{\"m_GameObject\": {\"m_FileID\": 1, \"m_PathID\": 7}}"),
     "object pathID 1 (Transform), field \"m_GameObject\": m_FileID 1 names no file (0 is this "
     "file; the source names no externals)"},
    {"an unknown member of a reference",
     OneObject("Transform", "{\"m_GameObject\": {\"m_FileID\": 0, \"m_PathId\": 7}}"),
     "object pathID 1 (Transform), field \"m_GameObject.m_PathId\": unknown member of an object "
     "reference (its members are \"m_FileID\" and \"m_PathID\")"},
    {"a reference without its path id",
     OneObject("Transform", "{\"m_GameObject\": {\"m_FileID\": 0}}"),
     "object pathID 1 (Transform), field \"m_GameObject\": an object reference needs both "
     "\"m_FileID\" and \"m_PathID\""},
    {"a text for a reference", OneObject("Transform", "{\"m_Father\": \"2\"}"),
     "object pathID 1 (Transform), field \"m_Father\": must be a path id or an object with "
     "\"m_FileID\" and \"m_PathID\", not a string"},
    {"a transform that is its own father", OneObject("Transform", "{\"m_Father\": 1}"),
     "object pathID 1 (Transform), field \"m_Father\": the fathers form a cycle (pathID 1 -> "
     "pathID 1)"},
    {"two transforms that are each other's father",
     TwoTransforms("{\"m_Father\": 2, \"m_Children\": [2]}",
                   "{\"m_Father\": 1, \"m_Children\": [1]}"),
     "object pathID 1 (Transform), field \"m_Father\": the fathers form a cycle (pathID 1 -> "
     "pathID 2 -> pathID 1)"},
    {"a cycle of fathers above a chain",
     "{\"objects\": [{\"pathID\": 1, \"class\": \"Transform\", \"fields\": {\"m_Father\": 2}}, "
     "{\"pathID\": 2, \"class\": \"Transform\", \"fields\": {\"m_Father\": 3}}, {\"pathID\": 3, "
     "\"class\": \"Transform\", \"fields\": {\"m_Father\": 4}}, {\"pathID\": 4, \"class\": "
     "\"Transform\", \"fields\": {\"m_Father\": 2}}]}",
     "object pathID 2 (Transform), field \"m_Father\": the fathers form a cycle (pathID 2 -> "
     "pathID 3 -> pathID 4 -> pathID 2)"},
    {"a listed child with another father",
     TwoTransforms("{\"m_Children\": [2]}", "{\"m_Father\": 0}"),
     "object pathID 1 (Transform), field \"m_Children[0]\": lists pathID 2, whose m_Father is "
     "none"},
    {"a fixed time step of zero", OneObject("TimeManager", "{\"Fixed Timestep\": 0}"),
     "object pathID 1 (TimeManager), field \"Fixed Timestep\": must be positive, not 0"},
    {"a negative fixed time step", OneObject("TimeManager", "{\"Fixed Timestep\": -0.02}"),
     "object pathID 1 (TimeManager), field \"Fixed Timestep\": must be positive, not -0.02"},
    {"build settings without an engine version", OneObject("BuildSettings", "{}"),
     "object pathID 1 (BuildSettings), field \"m_Version\": is missing; build settings need the "
     "version of the engine that wrote them, 5.0.0a1 or later"},
    {"build settings of an old engine version",
     OneObject("BuildSettings", "{\"m_Version\": \"4.7.2f1\"}"),
     "object pathID 1 (BuildSettings), field \"m_Version\": \"4.7.2f1\" is too old; build "
     "settings need the version of the engine that wrote them, 5.0.0a1 or later"},
};

const std::vector<std::string> kGoodEmptyFolder = {"source.json"};
} // namespace

TEST_F(SerializedFileSourceTest, BadSourcesAreRefusedWithTheirOneMessageAndNoOutput)
{
    for (const BadSource& bad : kBadSources)
    {
        SCOPED_TRACE(bad.what);
        EXPECT_EQ(Run(bad.source), PathOf("source.json") + ": " + bad.message);
        EXPECT_EQ(FolderEntries(), kGoodEmptyFolder);
    }
}

TEST_F(SerializedFileSourceTest, AMissingSourceIsReported)
{
    std::string error;
    EXPECT_FALSE(
        WriteSerializedFileFromSource(PathOf("none.json").c_str(), PathOf("out").c_str(), error));
    EXPECT_EQ(error, "cannot read the source '" + PathOf("none.json") + "'");
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(SerializedFileSourceTest, ARefusedSourceLeavesTheEarlierOutputAsItWas)
{
    WriteText("out", "earlier output");
    EXPECT_FALSE(Run(OneObject("TimeManager", "{\"Fixed Timestep\": 0}")).empty());
    EXPECT_EQ(ReadText("out"), "earlier output");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"out", "source.json"}));

    EXPECT_EQ(Run(OneObject("TimeManager", "{\"Fixed Timestep\": 0.05}")), "");
    EXPECT_NE(ReadText("out"), "earlier output");
    EXPECT_FLOAT_EQ(ReadBack<TimeManager>("out", 1).GetFixedDeltaTime(), 0.05f);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"out", "source.json"}));
}

TEST_F(SerializedFileSourceTest, AnOutputThatCannotBeReplacedLeavesNoTemporaryFile)
{
    // A folder cannot be renamed over; the write fails after the temporary file was made.
    std::filesystem::create_directory(PathOf("out"));
    const std::string error = Run(OneObject("GameObject", "{}"));
    EXPECT_EQ(error.rfind("cannot rename the temporary file to '" + PathOf("out") + "': ", 0), 0u)
        << error;
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("out")));
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"out", "source.json"}));

    const std::string missingFolder = Run(OneObject("GameObject", "{}"), "missing/out");
    EXPECT_EQ(missingFolder.rfind(
                  "cannot create a temporary file beside '" + PathOf("missing/out") + "': ", 0),
              0u)
        << missingFolder;
}

TEST_F(SerializedFileSourceTest, TheSourceIsNeverWrittenOver)
{
    const std::string source = OneObject("GameObject", "{\"m_Name\": \"Kept\"}");
    WriteText("source.json", source);
    ASSERT_EQ(symlink(PathOf("source.json").c_str(), PathOf("link.json").c_str()), 0);
    ASSERT_EQ(link(PathOf("source.json").c_str(), PathOf("hard.json").c_str()), 0);
    const std::vector<std::string> outputs = {PathOf("source.json"), PathOf("./source.json"),
                                              PathOf("link.json"), PathOf("hard.json")};
    for (const std::string& output : outputs)
    {
        SCOPED_TRACE(output);
        std::string error;
        EXPECT_FALSE(
            WriteSerializedFileFromSource(PathOf("source.json").c_str(), output.c_str(), error));
        EXPECT_EQ(error,
                  "the output '" + output + "' is the source itself; it is not written over");
        EXPECT_EQ(ReadText("source.json"), source);
    }
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"hard.json", "link.json", "source.json"}));
}

TEST_F(SerializedFileSourceTest, BuildSettingsKeepEverySceneListWhateverTheNamesPadding)
{
    // Names of every length modulo 4, alone and together; the fields after the scene list
    // show whether its padding moved them.
    std::vector<std::vector<std::string>> lists = {{}};
    std::vector<std::string> all;
    for (std::size_t length = 0; length <= 8; ++length)
    {
        lists.push_back({std::string(length, static_cast<char>('a' + length))});
        all.push_back(lists.back()[0]);
    }
    lists.push_back(all);
    lists.push_back({"Assets/Scenes/Diamond.velta", "Assets/A.velta", "Assets/Sub/Bb.velta"});
    for (const std::vector<std::string>& scenes : lists)
    {
        std::string names;
        for (const std::string& name : scenes)
            names += (names.empty() ? "\"" : ", \"") + name + "\"";
        SCOPED_TRACE(names);
        ASSERT_EQ(Run(OneObject("BuildSettings",
                                "{\"scenes\": [" + names +
                                    "], \"buildTags\": [\"t\"], \"buildGUID\": {\"data[0]\": 1, "
                                    "\"data[3]\": 4294967295}, \"hasShadows\": false, "
                                    "\"hasClusterRendering\": true, \"m_Version\": \"5.6.5f1\", "
                                    "\"m_GraphicsAPIs\": [17, 8]}")),
                  "");
        const BuildSettings& read = ReadBack<BuildSettings>("out", 1);
        ASSERT_EQ(read.scenes.size(), scenes.size());
        for (std::size_t i = 0; i < scenes.size(); ++i)
            EXPECT_EQ(read.scenes[i].c_str(), scenes[i]);
        ASSERT_EQ(read.buildTags.size(), 1u);
        EXPECT_EQ(read.buildTags[0].c_str(), std::string("t"));
        EXPECT_EQ(read.buildGUID.data[0], 1u);
        EXPECT_EQ(read.buildGUID.data[1], 0u);
        EXPECT_EQ(read.buildGUID.data[3], 4294967295u);
        EXPECT_FALSE(read.hasShadows);
        // Left out: the class's defaults.
        EXPECT_TRUE(read.hasSoftShadows);
        EXPECT_TRUE(read.usesOnMouseEvents);
        EXPECT_TRUE(read.hasClusterRendering);
        EXPECT_EQ(read.m_Version.c_str(), std::string("5.6.5f1"));
        ASSERT_EQ(read.m_GraphicsAPIs.size(), 2u);
        EXPECT_EQ(read.m_GraphicsAPIs[1], 8);
    }
}

TEST_F(SerializedFileSourceTest, FieldsLeftOutKeepTheClassDefaults)
{
    ASSERT_EQ(Run(OneObject("TimeManager", "{\"Fixed Timestep\": 0.05, \"m_TimeScale\": 2}")), "");
    const TimeManager& read = ReadBack<TimeManager>("out", 1);
    EXPECT_FLOAT_EQ(read.GetFixedDeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(read.GetTimeScale(), 2.0f);
    EXPECT_FLOAT_EQ(read.GetMaximumTimestep(), 0.33333334f);
    EXPECT_FLOAT_EQ(read.GetMaximumParticleTimestep(), 0.03f);
}

// The sample content is what its sources give: writing them again gives the same bytes.
TEST_F(SerializedFileSourceTest, TheSampleSourcesGiveTheSampleContent)
{
    const std::filesystem::path data = std::filesystem::path(VELTA_TEST_DATA_DIR) / "../../data";
    std::size_t compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data / "sources"))
    {
        // As data/regenerate.sh does: the .json files; folders beside them hold their images.
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        std::string error;
        ASSERT_TRUE(
            WriteSerializedFileFromSource(entry.path().c_str(), PathOf(name).c_str(), error))
            << error;
        std::ifstream expected(data / name, std::ios::binary);
        std::ostringstream expectedBytes;
        expectedBytes << expected.rdbuf();
        EXPECT_TRUE(ReadText(name) == expectedBytes.str());
        // The streamed data of its textures and clips, when it has any.
        const std::filesystem::path resource = data / (name + ".resS");
        EXPECT_EQ(std::filesystem::exists(resource),
                  std::filesystem::exists(PathOf(name + ".resS")));
        if (std::filesystem::exists(resource))
        {
            std::ifstream expectedResource(resource, std::ios::binary);
            std::ostringstream resourceBytes;
            resourceBytes << expectedResource.rdbuf();
            EXPECT_TRUE(ReadText(name + ".resS") == resourceBytes.str());
        }
        ++compared;
    }
    EXPECT_GT(compared, 0u);
}
