/*
 * Builds update lists as JSON text, signs them on the spot and checks that the parser takes them
 * or refuses them with an exact error text. Small helpers put the JSON together,
 * signedByTestSigner() turns a body into a signed list, and parseText() hands it to
 * parseUpdateList() with a fresh record. A case therefore breaks the signed text itself or just
 * the body under a valid signature. crypto::init() has to succeed before a signature is made or
 * checked. The path and name rules are also tested directly, and the signer is held against
 * reference vectors and run as a separate tool.
 */
#include "content/UpdateList.h"
#include "content/UpdatedData.h"
#include "core/BuildConfig.h"
#include "net/Crypto.h"
#include "net/Packet.h"

#include "Signer.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace kovrane::phone {
namespace {

// Right in form, 64 lower-case hex digits, but not the digest of real content: parsing a list
// looks at the form alone.
const std::string kListSha = std::string(64, 'a');
// Also 64 digits, and different from the first one, so that a digest read into the wrong entry is
// noticed.
const std::string kListShaB = std::string(63, 'b') + "c";

// The seed belongs to the key built into the tested program and the context is the program's own.
// A list from here passes the signature check whatever its body says, so a later error must come
// from the body.
std::string signedByTestSigner(const std::string& body) {
    uint8_t seed[32];
    updatesign::testSeed(seed);
    return updatesign::signList(seed, build::updateContext, body);
}

std::string pcJson(const std::string& fields) { return "\"pc\": {" + fields + "}"; }
// The change is appended, not substituted, so a case writes down only the field it alters. With
// "min": 48 the entry holds min twice, 46 and then 48; the parser keeps 48, which lies above build
// 47.
std::string goodPcFields(const std::string& change = "") {
    std::string fields = "\"build\": 47, \"min\": 46, \"size\": 1000, \"file\": \"torvanex.exe\", \"sha256\": \"" +
                         kListSha + "\", \"name\": \"v0.47\"";
    return change.empty() ? fields : fields + ", " + change;  // later keys win in the parser
}
std::string dataJson(const std::string& path, int64_t size, const std::string& sha = kListSha) {
    return "{\"path\": \"" + path + "\", \"sha256\": \"" + sha + "\", \"size\": " + std::to_string(size) + "}";
}

struct ListParse {
    bool ok;
    UpdateList list;
    std::string error;
};
ListParse parseText(const std::string& text) {
    // A new record per call keeps one case's fields and error from showing up in the next.
    ListParse r;
    r.ok = parseUpdateList(text, r.list, r.error);
    return r;
}
ListParse parseBody(const std::string& body) { return parseText(signedByTestSigner(body)); }

class UpdateListParse : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so no case runs without the
    // crypto library.
    void SetUp() override { ASSERT_TRUE(crypto::init()); }
};

TEST_F(UpdateListParse, TheBuildsKeyIsTheTestSignersAndAGoodListReadsWhole) {
    EXPECT_TRUE(hasPublishingKey());
    const std::string body = "{\"serial\": 7, " + pcJson(goodPcFields()) +
                             ", \"apk\": {\"build\": 9, \"min\": 0, \"size\": 419430400, \"file\": \"g.apk\", "
                             "\"sha256\": \"" + kListShaB + "\"}, \"data\": [" + dataJson("fx/a.json", 5) + ", " +
                             dataJson("hud_layout_default.json", 2097152, kListShaB) + "], \"other\": [null]}\n";
    // The body also carries an unknown key, "other", which must not disturb the reading, and an
    // apk entry without a name, which reads as an empty one. Both the apk size and the second data
    // size sit exactly on their limits.
    const ListParse r = parseBody(body);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.list.serial, 7);
    EXPECT_EQ(r.list.pc.build, 47);
    EXPECT_EQ(r.list.pc.min, 46);
    EXPECT_EQ(r.list.pc.size, 1000);
    EXPECT_EQ(r.list.pc.file, "torvanex.exe");
    EXPECT_EQ(r.list.pc.name, "v0.47");
    EXPECT_EQ(pcEntry(r.list).sha256, kListSha);
    EXPECT_EQ(r.list.apk.build, 9);
    EXPECT_EQ(r.list.apk.size, 419430400);
    EXPECT_EQ(r.list.apk.name, "");
    ASSERT_EQ(r.list.data.size(), 2u);
    EXPECT_EQ(r.list.data[1].path, "hud_layout_default.json");
    EXPECT_EQ(r.list.data[1].size, 2097152);
    EXPECT_EQ(r.list.data[1].sha256, kListShaB);
}

// Optional parts may be missing or of the wrong kind: a pc that is an array, an apk that is null
// and a data that is an object are treated as absent. The limits are tested at their last accepted
// value.
TEST_F(UpdateListParse, AcceptedShapes) {
    std::string sixtyFour;
    for (int i = 0; i < 64; ++i) sixtyFour += (i ? ", " : "") + dataJson("Data/f" + std::to_string(i) + ".txt", 1);
    struct Case {
        const char* what;
        std::string text;
        size_t dataFiles;
        // Build 0 in the record means that no program entry was read; a valid entry starts at 1.
        int32_t pcBuild = 0;
    };
    uint8_t seed[32];
    updatesign::testSeed(seed);
    const std::string plain = "{\"serial\": 3}";
    // The eight files of 2097152 bytes come to exactly 16777216, the largest sum allowed. One byte
    // more is refused in the error table below.
    const Case cases[] = {
        {"only a serial", signedByTestSigner(plain), 0},
        {"signature in capitals", updatesign::makeList(seed, build::updateContext, plain, "upper"), 0},
        {"data an object", signedByTestSigner("{\"serial\": 3, \"data\": {}}"), 0},
        {"pc and apk not objects", signedByTestSigner("{\"serial\": 3, \"pc\": [1], \"apk\": null}"), 0},
        {"empty name", signedByTestSigner("{\"serial\": 3, " + pcJson(goodPcFields("\"name\": \"\"")) + "}"), 0, 47},
        {"64 data files", signedByTestSigner("{\"serial\": 3, \"data\": [" + sixtyFour + "]}"), 64},
        {"16 MiB together",
         signedByTestSigner("{\"serial\": 3, \"data\": [" + dataJson("fx/1.json", 2097152) + "," +
                            dataJson("fx/2.json", 2097152) + "," + dataJson("fx/3.json", 2097152) + "," +
                            dataJson("fx/4.json", 2097152) + "," + dataJson("fx/5.json", 2097152) + "," +
                            dataJson("fx/6.json", 2097152) + "," + dataJson("fx/7.json", 2097152) + "," +
                            dataJson("fx/8.json", 2097152) + "]}"),
         8},
    };
    for (const Case& c : cases) {
        const ListParse r = parseText(c.text);
        EXPECT_TRUE(r.ok) << c.what << ": " << r.error;
        EXPECT_EQ(r.list.serial, 3) << c.what;
        EXPECT_EQ(r.list.pc.build, c.pcBuild) << c.what;
        EXPECT_EQ(r.list.data.size(), c.dataFiles) << c.what;
    }
}

TEST_F(UpdateListParse, SizeLimitIsExactly256KiB) {
    const std::string body = "{\"serial\": 4}";
    // 135 is what stands before the body: a tag and a blank (6), 128 hex digits of signature and a
    // line feed. The body has 13 characters, so 261996 blanks follow. JSON allows blanks at its
    // end, which leaves the size as the one thing under test.
    std::string padded = body + std::string(updateListMaxBytes - 135 - body.size(), ' ');
    std::string atLimit = signedByTestSigner(padded);
    ASSERT_EQ(atLimit.size(), 262144u);
    EXPECT_TRUE(parseText(atLimit).ok) << parseText(atLimit).error;
    // The extra blank is signed too, so the signature would hold and the size alone is at fault.
    std::string over = signedByTestSigner(padded + " ");
    ASSERT_EQ(over.size(), 262145u);
    EXPECT_EQ(parseText(over).error, "too big");
}

// One row per error of the table, each list broken in that one way only.
TEST_F(UpdateListParse, EveryErrorOfTheTable) {
    uint8_t seed[32];
    updatesign::testSeed(seed);
    const std::string good = "{\"serial\": 5}\n";
    const std::string goodList = signedByTestSigner(good);
    std::string tooManyData;
    // 65 entries, one above the 64 that AcceptedShapes takes.
    for (int i = 0; i < 65; ++i) tooManyData += (i ? ", " : "") + dataJson("fx/n" + std::to_string(i) + ".json", 1);
    std::string overTotal;
    for (int i = 0; i < 8; ++i) overTotal += dataJson("fx/big" + std::to_string(i) + ".json", 2097152) + ", ";
    // Eight files at the single-file limit plus one byte make 16777217. No entry is too large by
    // itself, so the error can only come from the sum.
    overTotal += dataJson("fx/one.json", 1);
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    // The cuts follow the layout of the first line: the tag in 0 to 5, hex digits in 6 to 133, the
    // line feed at 134. Position 70 therefore lies inside the signature, and leaving out 133 makes
    // it one digit short. The serial 5.0 is refused although it is a whole number, because JSON
    // reads it as a fraction type.
    const Case cases[] = {
        {"262,145 bytes", std::string(262145, 'x'), "too big"},
        {"CR LF after the signature", updatesign::makeList(seed, build::updateContext, good, "crlf"),
         "not a signed list"},
        {"another tag", "QRLT2 " + goodList.substr(6), "not a signed list"},
        {"a non-hex digit in the signature", goodList.substr(0, 70) + "g" + goodList.substr(71), "not a signed list"},
        {"signature line one byte short", goodList.substr(0, 133) + goodList.substr(134), "not a signed list"},
        {"no line feed", goodList.substr(0, 134), "not a signed list"},
        {"a body byte changed", updatesign::makeList(seed, build::updateContext, good, "body"),
         "the signature is not our publisher's"},
        {"a line feed appended", goodList + "\n", "the signature is not our publisher's"},
        {"another signer", updatesign::makeList(seed, build::updateContext, good, "foreign"),
         "the signature is not our publisher's"},
        {"signed for another purpose", updatesign::makeList(seed, build::updateContext, good, "context"),
         "the signature is not our publisher's"},
        {"not JSON", signedByTestSigner("{\"serial\": 5,}"), "not readable"},
        {"a comment", signedByTestSigner("{\"serial\": 5 /* c */}"), "not readable"},
        {"serial as text", signedByTestSigner("{\"serial\": \"5\"}"), "not readable"},
        {"serial with a fraction", signedByTestSigner("{\"serial\": 5.0}"), "not readable"},
        {"pc build null", signedByTestSigner("{\"serial\": 5, " + pcJson(goodPcFields("\"build\": null")) + "}"),
         "not readable"},
        {"pc file a number", signedByTestSigner("{\"serial\": 5, " + pcJson(goodPcFields("\"file\": 1")) + "}"),
         "not readable"},
        {"data size as text", signedByTestSigner("{\"serial\": 5, \"data\": [{\"path\": \"fx/a.json\", \"size\": \"1\"}]}"),
         "not readable"},
        {"an array", signedByTestSigner("[{\"serial\": 5}]"), "not a list"},
        {"no serial", signedByTestSigner("{\"data\": []}"), "no serial"},
        {"serial 0", signedByTestSigner("{\"serial\": 0}"), "no serial"},
        {"apk file ends in .exe",
         signedByTestSigner("{\"serial\": 5, \"apk\": {\"build\": 9, \"size\": 5, \"file\": \"g.exe\", \"sha256\": \"" +
                            kListSha + "\"}}"),
         "the app's entry is not well formed"},
        {"pc min above build", signedByTestSigner("{\"serial\": 5, " + pcJson(goodPcFields("\"min\": 48")) + "}"),
         "the PC entry is not well formed"},
        {"65 data files", signedByTestSigner("{\"serial\": 5, \"data\": [" + tooManyData + "]}"),
         "too many data files"},
        {"a data element a text", signedByTestSigner("{\"serial\": 5, \"data\": [\"fx/a.json\"]}"),
         "a data entry is not well formed"},
        {"a data path outside the folders", signedByTestSigner("{\"serial\": 5, \"data\": [" + dataJson("a.json", 1) + "]}"),
         "a data entry is not allowed: a.json"},
        {"a data file twice",
         signedByTestSigner("{\"serial\": 5, \"data\": [" + dataJson("fx/a.json", 1) + "," + dataJson("fx/a.json", 2) +
                            "]}"),
         "a data file twice"},
        {"16,777,217 bytes together", signedByTestSigner("{\"serial\": 5, \"data\": [" + overTotal + "]}"),
         "the data files are too big together"},
    };
    for (const Case& c : cases) {
        const ListParse r = parseText(c.text);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
    }
}

// Several faults at once: the first in the table's order names the list.
TEST_F(UpdateListParse, TheFirstFailedStepNamesTheList) {
    // Each fragment is wrong in one way: min above build, an app build of 0, a path outside the
    // permitted folders. Combined, they show which check comes first.
    const std::string badPc = pcJson(goodPcFields("\"min\": 48"));
    const std::string badApk = "\"apk\": {\"build\": 0}";
    const std::string badData = "\"data\": [" + dataJson("a.json", 1) + "]";
    struct Case {
        std::string body;
        std::string error;
    };
    // The steps run serial, apk, pc, data, whatever the order in the text. A wrong type is noticed
    // when its step is reached: a pc build of "x" gives way to a missing serial and to a bad apk
    // entry. Within one entry the types are read before the values are judged, so build 0 with a
    // min of "x" is "not readable".
    const Case cases[] = {
        {"{\"serial\": 0, " + badApk + ", " + badPc + ", " + badData + "}", "no serial"},
        {"{\"serial\": 1, " + badPc + ", " + badApk + ", " + badData + "}", "the app's entry is not well formed"},
        {"{\"serial\": 1, " + badData + ", " + badPc + "}", "the PC entry is not well formed"},
        {"{\"serial\": 0, \"pc\": {\"build\": \"x\"}}", "no serial"},
        {"{\"serial\": 1, " + badApk + ", \"pc\": {\"build\": \"x\"}}", "the app's entry is not well formed"},
        {"{\"serial\": 1, \"pc\": {\"build\": 0, \"min\": \"x\"}}", "not readable"},
    };
    for (const Case& c : cases) EXPECT_EQ(parseBody(c.body).error, c.error) << c.body;
    // the key is checked before the text's shape, the size before the key
    UpdateList list;
    std::string error;
    EXPECT_FALSE(parseUpdateListWithKey("no list at all", std::string(63, 'a'), list, error));
    EXPECT_EQ(error, "no publishing key in this app");
    EXPECT_FALSE(parseUpdateListWithKey(std::string(262145, 'x'), "", list, error));
    EXPECT_EQ(error, "too big");
}

TEST_F(UpdateListParse, APublishingKeyIsExactly64LowerCaseHexDigits) {
    const std::string list = signedByTestSigner("{\"serial\": 2}");
    const std::string key = build::updateKey;
    std::string upper = key;
    // The cast matters because std::toupper is undefined for negative values, which a plain char
    // can hold. The capitals case relies on the key containing at least one letter; otherwise
    // upper would equal key.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        std::string key;
        bool ok;
    };
    const Case cases[] = {{key, true}, {"", false}, {key.substr(0, 63), false}, {key + "0", false}, {upper, false}};
    for (const Case& c : cases) {
        UpdateList parsed;
        std::string error;
        EXPECT_EQ(parseUpdateListWithKey(list, c.key, parsed, error), c.ok) << c.key;
        if (!c.ok) {
            EXPECT_EQ(error, "no publishing key in this app") << c.key;
        }
    }
}

// A failed list leaves the default record, not the fields read before the failure.
TEST_F(UpdateListParse, AFailedReadLeavesTheDefaultRecord) {
    UpdateList list;
    // The record is filled beforehand, so a parser that returned without touching it would fail
    // the checks below. The pc entry has a valid build of 47 in front of the unreadable size, and
    // that 47 must not be left behind either.
    list.serial = 99;
    list.data.push_back({"fx/x.json", kListSha, 1});
    std::string error;
    EXPECT_FALSE(parseUpdateList(signedByTestSigner("{\"serial\": 5, " + pcJson(goodPcFields("\"size\": \"big\"")) + "}"),
                                 list, error));
    EXPECT_EQ(error, "not readable");
    EXPECT_EQ(list.serial, 0);
    EXPECT_EQ(list.pc.build, 0);
    EXPECT_TRUE(list.data.empty());
}

TEST_F(UpdateListParse, AppEntryRules) {
    struct Case {
        const char* what;
        std::string change;
        bool ok;
    };
    // Limits come in pairs, the last accepted value and the first refused one. 4294967343 is 2^32
    // + 47: squeezed into 32 bits before the check it would pass as build 47. The build 0 case
    // lowers min to 0 as well, so that min above build is not a second fault. The file of 64
    // characters is 60 letters plus ".exe".
    const Case cases[] = {
        {"build 1,000,000,000", "\"build\": 1000000000", true},
        {"build 1,000,000,001", "\"build\": 1000000001", false},
        {"build 0", "\"build\": 0, \"min\": 0", false},
        {"build past i32 that would wrap to 47", "\"build\": 4294967343", false},
        {"min equal to build", "\"min\": 47", true},
        {"min 48", "\"min\": 48", false},
        {"min -1", "\"min\": -1", false},
        {"size 104,857,600", "\"size\": 104857600", true},
        {"size 104,857,601", "\"size\": 104857601", false},
        {"size 0", "\"size\": 0", false},
        {"file .EXE", "\"file\": \"torvanex.EXE\"", false},
        {"file with a leading dot", "\"file\": \".torvanex.exe\"", false},
        {"file with a slash", "\"file\": \"a/torvanex.exe\"", false},
        {"file of 64 characters", "\"file\": \"" + std::string(60, 'a') + ".exe\"", true},
        {"file of 65 characters", "\"file\": \"" + std::string(61, 'a') + ".exe\"", false},
        {"sha256 in capitals", "\"sha256\": \"" + std::string(64, 'A') + "\"", false},
        {"sha256 of 63", "\"sha256\": \"" + std::string(63, 'a') + "\"", false},
        {"name of 24", "\"name\": \"" + std::string(24, 'n') + "\"", true},
        {"name of 25", "\"name\": \"" + std::string(25, 'n') + "\"", false},
        {"name with a blank", "\"name\": \"v 1\"", false},
        {"name \"0\"", "\"name\": \"0\"", true},
    };
    for (const Case& c : cases) {
        const ListParse r = parseBody("{\"serial\": 5, " + pcJson(goodPcFields(c.change)) + "}");
        EXPECT_EQ(r.ok, c.ok) << c.what << ": " << r.error;
        if (!c.ok) {
            // All refusals of this entry share one text, so the case's label is what tells them
            // apart when a check fails.
            EXPECT_EQ(r.error, "the PC entry is not well formed") << c.what;
        }
    }
    // the other platform's entry has its own file ending and a larger size limit
    const std::string apk = "\"apk\": {\"build\": 9, \"size\": 419430401, \"file\": \"g.apk\", \"sha256\": \"" + kListSha + "\"}";
    // 419430401 is one byte above the 400 MiB that the good list above uses. The same size in a pc
    // entry would be far beyond its limit of 100 MiB.
    EXPECT_EQ(parseBody("{\"serial\": 5, " + apk + "}").error, "the app's entry is not well formed");
}

TEST_F(UpdateListParse, DataEntryRules) {
    struct Case {
        const char* what;
        std::string element;
        std::string error;  // empty: accepted
    };
    // The error names the path so that the bad entry can be found, but it is shortened and escaped
    // first. "fx/" and 57 letters make the 60 characters shown. The JSON escapes become real
    // control bytes in the path and come out as readable \x1b and \x0a. A missing path leaves
    // nothing after the colon.
    const Case cases[] = {
        {"size 2 MiB", dataJson("fx/a.json", 2097152), ""},
        {"size 2 MiB + 1", dataJson("fx/a.json", 2097153), "a data entry is not allowed: fx/a.json"},
        {"size 0", dataJson("fx/a.json", 0), "a data entry is not allowed: fx/a.json"},
        {"sha256 in capitals", dataJson("fx/a.json", 1, std::string(64, 'F')), "a data entry is not allowed: fx/a.json"},
        {"missing path", "{\"sha256\": \"" + kListSha + "\", \"size\": 1}", "a data entry is not allowed: "},
        {"a long path is cut at 60", dataJson("fx/" + std::string(120, 'p') + ".json", 1),
         "a data entry is not allowed: fx/" + std::string(57, 'p')},
        {"control characters are shown escaped", dataJson("fx/\\u001b[2Ja\\nb.json", 1),
         "a data entry is not allowed: fx/\\x1b[2Ja\\x0ab.json"},
    };
    for (const Case& c : cases) {
        const ListParse r = parseBody("{\"serial\": 5, \"data\": [" + c.element + "]}");
        // An empty expected error stands for acceptance, so the same field decides both checks.
        EXPECT_EQ(r.ok, c.error.empty()) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
    }
}

TEST(UpdateListNames, DataPathRule) {
    // 3 + 112 + 5 characters make 120, the longest path accepted. The case with 113 letters is one
    // over.
    const std::string longest = "fx/" + std::string(112, 'a') + ".json";
    ASSERT_EQ(longest.size(), 120u);
    struct Case {
        std::string path;
        bool ok;
    };
    // Folder names are matched exactly, including capitals: Data/ passes, data/ and FX/ do not.
    // Files end in .json or .txt, and of the names without a folder hud_layout_default.json is the
    // one accepted here. Two dots in a row are refused even inside a file name, as in fx/a..json,
    // and so is a line feed after a valid ending.
    const Case cases[] = {
        {"fx/a.json", true},          {"Data/x.txt", true},        {"ui_new/kit/a.json", true},
        {"hud_layout_default.json", true}, {longest, true},        {"fx/-_.A9.txt", true},
        {"ui_new/a.png", false},      {"fx/../a.json", false},     {"FX/a.json", false},
        {"/fx/a.json", false},        {"fx//a.json", false},       {"a.json", false},
        {"fx/a b.json", false},       {"fx/" + std::string(113, 'a') + ".json", false},
        {"", false},                  {"fx/a.json\n", false},      {"fx\\a.json", false},
        {"data/a.json", false},       {"hud_layout_default.txt", false}, {"fx/a.jsonx", false},
        {"fx/\xc3\xa4.json", false},  {"fx/", false},              {"fx/a..json", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isUpdateDataPath(c.path), c.ok) << c.path;
}

TEST(UpdateListNames, PlainFileNameAndSha) {
    struct Case {
        std::string name;
        size_t max;
        bool ok;
    };
    // The limit includes its own value: "A-z_0.9" has 7 characters and passes at 7. A dot may end
    // a name but not begin it, and bytes outside plain ASCII are refused.
    const Case cases[] = {
        {"a", 1, true},         {"ab", 1, false},        {"", 5, false},         {".a", 5, false},
        {"a.", 5, true},        {"A-z_0.9", 7, true},    {"a b", 5, false},      {"a/b", 5, false},
        {"\xc3\xa4", 5, false}, {"a\x01", 5, false},     {"a+b", 5, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isPlainFileName(c.name, c.max), c.ok) << c.name;
    EXPECT_TRUE(isSha256Hex(std::string(32, 'a') + std::string(32, '9')));
    EXPECT_FALSE(isSha256Hex(std::string(65, 'a')));
    EXPECT_FALSE(isSha256Hex(std::string(63, 'a') + "g"));
    EXPECT_TRUE(endsWith("a.exe", ".exe"));
    // The text is shorter than the ending, a case where subtracting the lengths without a check
    // would wrap around.
    EXPECT_FALSE(endsWith("exe", ".exe"));
}

// The signer of the test world signs exactly as the reference does.
TEST(UpdateSigner, ReproducesTheReferenceSignatures) {
    ASSERT_TRUE(crypto::init());
    std::ifstream in(std::string(KOVRANE_TEST_DATA) + "/crypto-vectors.json");
    ASSERT_TRUE(in) << KOVRANE_TEST_DATA "/crypto-vectors.json";
    const nlohmann::json vectors = nlohmann::json::parse(in);
    int signedRows = 0;
    for (const auto& row : vectors.at("eddsa")) {
        // Rows without this flag have no signature that can be made again from the seed, so they
        // are left out.
        if (!row["signature_from_seed"].get<bool>()) continue;
        const std::string seedHex = row["secret_key_seed"], messageHex = row["message"];
        uint8_t seed[32];
        ASSERT_TRUE(fromHex(seedHex, seed, 32));
        // Two hex digits make one byte. The string is sized first because fromHex() writes
        // straight into its memory.
        std::string message(messageHex.size() / 2, '\0');
        ASSERT_TRUE(fromHex(messageHex, reinterpret_cast<uint8_t*>(message.data()), message.size()));
        // Signatures of this kind follow from seed and message with no random part, so they can be
        // compared digit by digit.
        EXPECT_EQ(updatesign::signatureHex(seed, message), row["signature"].get<std::string>()) << row["comment"];
        ++signedRows;
    }
    // Without this the test would pass when the file has no usable row at all.
    EXPECT_GT(signedRows, 0);
}

// The publisher tool as the test world runs it: its lists pass the program's check, its broken ones do not.
TEST(UpdateSigner, TheToolMakesListsTheProgramTakesOrRefuses) {
    ASSERT_TRUE(crypto::init());
    test::TempDir dir;
    dir.write("program.bin", "new program bytes");
    dir.write("a.json", "{\"a\": 1}");
    const std::string tool = KOVRANE_UPDATESIGN;
    auto key = test::runProgram({tool, "key"}, {}, dir.path);
    ASSERT_EQ(key.exitCode, 0) << key.output;
    // The tool and the tested program must agree on the key, or each list made below would fail on
    // its signature.
    EXPECT_EQ(key.output, std::string(build::updateKey) + "\n");

    // The --pc argument joins build, min, file name and the path of the program's bytes with
    // colons. The output path is left off on purpose, because it has to come last and each run
    // appends its own.
    const std::vector<std::string> make = {tool, "make", "--serial", "4", "--pc", "47:46:torvanex.exe:" + dir.file("program.bin"),
                                           "--name", "v47", "--data", "fx/a.json=" + dir.file("a.json")};
    // Works on a copy, since the loop below starts from the same arguments again.
    auto run = test::runProgram([&] { auto a = make; a.push_back(dir.file("good.txt")); return a; }(), {}, dir.path);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    UpdateList list;
    std::string error;
    ASSERT_TRUE(parseUpdateList(dir.read("good.txt"), list, error)) << error;
    EXPECT_EQ(list.serial, 4);
    EXPECT_EQ(list.pc.build, 47);
    EXPECT_EQ(list.pc.min, 46);
    // The tool measures the files itself: "new program bytes" has 17 characters, and a.json has 8.
    EXPECT_EQ(list.pc.size, 17);
    EXPECT_EQ(list.pc.name, "v47");
    ASSERT_EQ(list.data.size(), 1u);
    EXPECT_EQ(list.data[0].path, "fx/a.json");
    EXPECT_EQ(list.data[0].size, 8);

    struct Case {
        const char* kind;
        std::string error;
    };
    const Case cases[] = {{"body", "the signature is not our publisher's"},
                          {"crlf", "not a signed list"},
                          {"foreign", "the signature is not our publisher's"},
                          {"context", "the signature is not our publisher's"},
                          {"upper", ""}};
    // The order of the cases matters for the last one: "upper" is accepted and must leave error
    // empty, although the refused "context" case has just put text into the same string.
    for (const Case& c : cases) {
        auto args = make;
        // The options go in front of the output path, which remains the last argument.
        args.insert(args.end(), {"--break", c.kind, dir.file("broken.txt")});
        run = test::runProgram(args, {}, dir.path);
        ASSERT_EQ(run.exitCode, 0) << c.kind << run.output;
        EXPECT_EQ(parseUpdateList(dir.read("broken.txt"), list, error), c.error.empty()) << c.kind;
        EXPECT_EQ(error, c.error) << c.kind;
    }
}

}  // namespace
}  // namespace kovrane::phone
