#include <gtest/gtest.h>

#include <map>

#include "platform/data/DataLoader.h"
#include "platform/data/DataPaths.h"
#include "platform/data/TestTypes.h"

namespace fl::test {
namespace {

using Files = std::map<std::string, std::string>;

// Data files held in memory, read through the loader's file hook.
DataLoaderSettings InMemory(const Files& files) {
    DataLoaderSettings settings;
    // This name and the 4 in the hook's substr belong together: a folder name of another length
    // would cut the path in the wrong place.
    settings.dataDir = "mem";
    // The map is captured by reference, not copied. It must therefore outlive the loader, and a
    // later change to it is seen by the next read.
    settings.readFile = [&files](const std::string& path, std::string& text) {
        // "mem/scenes/s.json" becomes "scenes/s.json", the key used in the map. substr throws for
        // a path shorter than four characters, so the hook relies on paths that start with the
        // data folder.
        auto it = files.find(path.substr(4));  // drop "mem/"
        // This wording turns up in the expected messages, where the file's path stands before it,
        // as in "templates/gone.json: no such file".
        if (it == files.end()) return Status::Fail("no such file");
        text = it->second;
        return Status::Ok();
    };
    return settings;
}

// One load that must fail. The files are the whole data folder for that case, so a path that is
// not in the map is a missing file.
struct BadCase {
    const char* what;
    Files files;
    // The complete message, compared for equality, so a change to any wording in the loader has to
    // be repeated here.
    std::string expected;
    std::string scene = "scenes/s.json";  // "" loads the scene list instead
};

// Has to be defined before kBadCases: both are built at start-up in the order they stand in this
// file, and the table's entries append to this string.
const std::string kS = "scenes/s.json: ";

// A message goes from the file to the object's path to the field, and an unnamed object shows as
// its index: "Root/[1]" is Root's second child. Lines and columns count from 1. In "  {\"name\":
// \"A\",}" the stray brace is character 16, and text that ends after 13 characters is reported at
// column 14. A fault inside a template is reported under the template's own file, but a missing
// template under the file that asked for it. The NUL case is joined from std::string parts because
// a plain literal would end at that byte.
const BadCase kBadCases[] = {
    {"malformed JSON",
     {{"scenes/s.json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}"}},
     kS + "line 2, column 16: malformed JSON: syntax error while parsing object key - unexpected '}'; "
          "expected string literal"},
    {"unexpected end",
     {{"scenes/s.json", "{\"objects\": ["}},
     kS + "line 1, column 14: malformed JSON: syntax error while parsing value - unexpected end of input; "
          "expected '[', '{', or a literal"},
    {"number too large for a double",
     {{"scenes/s.json", "{\"objects\": [\n  {\"name\": \"A\", \"layer\": 1e999}\n]}"}},
     kS + "line 2, column 26: malformed JSON: number overflow parsing '1e999'"},
    {"no objects list", {{"scenes/s.json", "[]"}}, kS + "expected {\"objects\": [...]}"},
    {"missing name, nested",
     {{"scenes/s.json", R"({"objects": [{"name": "Root", "children": [{"name": "A"}, {"layer": 1}]}]})"}},
     kS + "Root/[1]: missing \"name\""},
    {"unknown key",
     {{"scenes/s.json", R"({"objects": [{"name": "A", "chlidren": []}]})"}},
     kS + "A: unknown key \"chlidren\""},
    {"unknown component type",
     {{"scenes/s.json",
       R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})"}},
     kS + "A/B: Nope: unknown component type"},
    {"unknown field",
     {{"scenes/s.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "cuont": 1}]}]})"}},
     kS + "A: Probe.cuont: unknown field"},
    {"state is not a designer field",
     {{"scenes/s.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "awakeCount": 1}]}]})"}},
     kS + "A: Probe.awakeCount: not a designer field"},
    {"wrong value type",
     {{"scenes/s.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": "fast"}]}]})"}},
     kS + "A: Probe.speed: expected a number, got a string"},
    {"wrong element type",
     {{"scenes/s.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "items": ["#a", 3]}]}]})"}},
     kS + "A: Probe.items: [1]: expected a reference (\"#id\" or \"@templates/name\"), got an integer"},
    {"wrong transform value",
     {{"scenes/s.json", R"({"objects": [{"name": "A", "transform": {"rotation": [0, 90]}}]})"}},
     kS + "A: Transform.rotation: expected Euler angles [x, y, z] in degrees, got an array"},
    {"layer past every integer type",
     {{"scenes/s.json", R"({"objects": [{"name": "A", "layer": 18446744073709551615}]})"}},
     kS + "A: layer: expected 0 to 31, got 18446744073709551615"},
    {"NUL byte",
     {{"scenes/s.json", std::string("{\"objects\": [\n  {\"name\": \"A\"}]}") + '\0' + "{\"objects\": 1}"}},
     kS + "line 2, column 18: malformed JSON: a NUL byte"},
    {"unknown layer name",
     {{"scenes/s.json", R"({"objects": [{"name": "A", "layer": "Lava"}]})"}},
     kS + "A: layer: no layer is named \"Lava\""},
    {"dangling reference",
     {{"scenes/s.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "#nope"}]}]})"}},
     kS + "A: Probe.target: dangling reference \"#nope\""},
    {"dangling path under an id",
     {{"scenes/s.json",
       R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe", "target": "#a/Missing"}]}]})"}},
     kS + "A: Probe.target: dangling reference \"#a/Missing\""},
    {"reference that is neither kind",
     {{"scenes/s.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "A"}]}]})"}},
     kS + "A: Probe.target: expected a reference (\"#id\" or \"@templates/name\"), got \"A\""},
    {"referenced object lacks the component",
     {{"scenes/s.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "peer": "#b"}]}, {"name": "B", "id": "b"}]})"}},
     kS + "A: Probe.peer: the object \"B\" has no component of the field's type"},
    {"bound call to an unknown operation",
     {{"scenes/s.json",
       R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe"},
           {"type": "Caller", "calls": [{"target": "#a", "type": "Probe", "method": "Bmup"}]}]}]})"}},
     kS + "A: Caller.calls: [0]: \"Bmup\" is not an operation of Probe that data can bind"},
    {"bound call with the wrong argument",
     {{"scenes/s.json",
       R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe"},
           {"type": "Caller", "calls": [{"target": "#a", "type": "Probe", "method": "AddCount", "arg": "x"}]}]}]})"}},
     kS + "A: Caller.calls: [0]: \"arg\" must be an integer, got a string"},
    {"bound call to an object without the type",
     {{"scenes/s.json",
       R"({"objects": [{"name": "A", "id": "a", "components": [
           {"type": "Caller", "calls": [{"target": "#a", "type": "Probe", "method": "Bump"}]}]}]})"}},
     kS + "A: Caller.calls: the object \"A\" has no Probe"},
    {"duplicate id",
     {{"scenes/s.json",
       R"({"objects": [{"name": "A", "id": "x"}, {"name": "C", "children": [{"name": "B", "id": "x"}]}]})"}},
     kS + "C/B: duplicate id \"x\" (already on A)"},
    {"template cycle",
     {{"scenes/s.json", R"({"objects": [{"template": "@templates/a"}]})"},
      {"templates/a.json", R"({"name": "A", "children": [{"template": "@templates/b"}]})"},
      {"templates/b.json", R"({"name": "B", "children": [{"template": "@templates/a", "name": "Again"}]})"}},
     "templates/b.json: B/Again: template: cycle @templates/a -> @templates/b -> @templates/a"},
    {"template placing itself",
     {{"scenes/s.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "prefab": "@templates/a"}]}]})"},
      {"templates/a.json", R"({"name": "A", "children": [{"template": "@templates/a"}]})"}},
     "templates/a.json: A/[0]: template: cycle @templates/a -> @templates/a"},
    {"variant referred to from its own base",
     {{"scenes/s.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "prefab": "@templates/v"}]}]})"},
      {"templates/v.json", R"({"template": "@templates/base", "name": "V"})"},
      {"templates/base.json",
       R"({"name": "Base", "components": [{"type": "Probe", "prefab": "@templates/v"}]})"}},
     "templates/base.json: Base: Probe.prefab: cycle: @templates/v is referred to while its root is being "
     "built"},
    {"missing template file, placed",
     {{"scenes/s.json", R"({"objects": [{"template": "@templates/gone", "name": "HUD"}]})"}},
     kS + "HUD: template: templates/gone.json: no such file"},
    {"missing template file, referred to",
     {{"scenes/s.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "prefab": "@templates/gone"}]}]})"}},
     kS + "A: Probe.prefab: templates/gone.json: no such file"},
    {"missing template behind a template",
     {{"scenes/s.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "prefab": "@templates/p"}]}]})"},
      {"templates/p.json",
       R"({"name": "P", "components": [{"type": "Probe", "prefab": "@templates/gone"}]})"}},
     "templates/p.json: P: Probe.prefab: templates/gone.json: no such file"},
    {"error inside a template",
     {{"scenes/s.json", R"({"objects": [{"template": "@templates/t"}]})"},
      {"templates/t.json", R"({"name": "T", "components": [{"type": "Probe", "count": 1.5}]})"}},
     "templates/t.json: T: Probe.count: expected an integer, got a number"},
    {"template name leaving templates/",
     {{"scenes/s.json", R"({"objects": [{"template": "@templates/../scenes/s", "name": "X"}]})"}},
     kS + "X: template: \"../scenes/s\" is not a template name (a path inside templates/, without \"..\")"},
    {"absolute template name",
     {{"scenes/s.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "prefab": "@templates//etc/x"}]}]})"}},
     kS + "A: Probe.prefab: \"/etc/x\" is not a template name (a path inside templates/, without \"..\")"},
    {"override of a missing object",
     {{"scenes/s.json",
       R"({"objects": [{"template": "@templates/t", "overrides": [{"path": "Nope", "type": "Probe"}]}]})"},
      {"templates/t.json", R"({"name": "T", "components": [{"type": "Probe"}]})"}},
     kS + "T: overrides[0]: no object \"Nope\" in the template"},
    {"override of a missing component",
     {{"scenes/s.json",
       R"({"objects": [{"template": "@templates/t", "overrides": [{"path": "", "type": "Probe"}]}]})"},
      {"templates/t.json", R"({"name": "T"})"}},
     kS + "T: Probe: the object has no component of this type"},
    {"a field overridden twice",
     {{"scenes/s.json",
       R"({"objects": [{"template": "@templates/t", "overrides": [{"path": "", "type": "Probe", "fields": {"items": []}},
                                                              {"path": "", "type": "Probe", "fields": {"items": []}}]}]})"},
      {"templates/t.json", R"({"name": "T", "components": [{"type": "Probe"}]})"}},
     kS + "T: Probe.items: set twice"},
    {"missing scene file", {}, "scenes/none.json: no such file", "scenes/none.json"},
    {"scene path leaving the data folder",
     {},
     "\"../s.json\" is not a path inside the data folder",
     "../s.json"},
    {"scene list path leaving the data folder",
     {{"scenes/index.json", R"({"scenes": [{"name": "A", "path": "../a.json"}]})"}},
     "scenes/index.json: scenes[0]: path: \"../a.json\" is not a path inside the data folder",
     ""},
    {"scene list entry without a name",
     {{"scenes/index.json", R"({"scenes": [{"path": "scenes/a.json"}]})"}},
     "scenes/index.json: scenes[0]: missing \"name\"",
     ""},
};

TEST(DataErrors, EachBadFileStopsTheLoadWithOneLocatedMessageAndLeavesNothing) {
    RegisterTestTypes();
    for (const BadCase& c : kBadCases) {
        // Puts the case's description beside any failure, since all the cases share the same few
        // checks.
        SCOPED_TRACE(c.what);
        Engine engine;
        // The loader's hook keeps a reference to c.files, which is sound because the table lives
        // as long as the program.
        DataLoader loader(engine, InMemory(c.files));
        Scene scene(engine, "S", 0);
        // An empty scene name selects the scene list, the one load here that builds no objects.
        // The rest build into a scene that starts out empty.
        Status s = c.scene.empty() ? loader.LoadSceneList() : loader.BuildScene(c.scene, scene);
        // Being an ASSERT, this ends the whole loop, so the cases after one that wrongly loads are
        // not run.
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.message(), c.expected);
        // Objects may already have been built when the fault is found. In the duplicate id case A
        // comes before the faulty B, and must be gone again.
        EXPECT_EQ(scene.objectCount(), 0u);
        // Templates are built in a scene of their own, so it is checked separately. When p.json
        // refers to a template that does not exist, the half-built P must not stay there.
        EXPECT_EQ(engine.templateScene().objectCount(), 0u);
    }
}

// A chain of `levels` objects, each the only child of the one before.
std::string NestedScene(int levels) {
    // For two levels the result is {"objects": [{"name": "N", "children": [{"name": "N"}]}]}.
    std::string text = R"({"objects": [)";
    // Starts at 1 because the innermost object, which has no children list, is added after the
    // loop. Both loops therefore run levels - 1 times, and each list opened here is closed by the
    // second one.
    for (int i = 1; i < levels; ++i)
        text += R"({"name": "N", "children": [)";
    text += R"({"name": "N"})";
    for (int i = 1; i < levels; ++i)
        text += "]}";
    // Closes the objects list and the outer brace, which the loops do not count.
    return text + "]}";
}

TEST(DataErrors, ObjectsNestedPastTheLimitAreALocatedErrorNotACrash) {
    RegisterTestTypes();
    // The path of the object at level 256: one "N" and then 255 times "/N". That object is the
    // last one allowed, and its children list is what the error names.
    std::string deepest = "N";
    for (int i = 1; i < 256; ++i)
        deepest += "/N";
    // 256 is the deepest nesting accepted and 257 the first refused. 15000 shows that far deeper
    // input ends in the same message instead of running out of stack.
    for (int levels : {256, 257, 15000}) {
        SCOPED_TRACE(levels);
        // Declared before the loader, and so destroyed after it, because the hook refers to this
        // map.
        Files files = {{"scenes/s.json", NestedScene(levels)}};
        Engine engine;
        DataLoader loader(engine, InMemory(files));
        Scene scene(engine, "S", 0);
        Status s = loader.BuildScene("scenes/s.json", scene);
        if (levels == 256) {
            EXPECT_TRUE(s.ok()) << s.message();
            EXPECT_EQ(scene.objectCount(), 256u);
        } else {
            // The message is the same for 257 and 15000 levels, since it names the place where the
            // limit was passed and not the full depth of the file.
            EXPECT_EQ(s.message(), kS + deepest + ": children nested deeper than 256");
            EXPECT_EQ(scene.objectCount(), 0u);
        }
    }
}

// Templates that each place the next one twice: `levels` of them expand to 2^levels - 1 objects from a few
// hundred bytes a file.
Files DoublingTemplates(int levels) {
    Files files;
    for (int i = 0; i < levels; ++i) {
        std::string next = R"({"template": "@templates/t)" + std::to_string(i + 1) + R"("})";
        files["templates/t" + std::to_string(i) + ".json"] =
            i + 1 < levels ? R"({"name": "T", "children": [)" + next + ", " + next + "]}"
                           : R"({"name": "T"})";
    }
    files["scenes/s.json"] = R"({"objects": [{"template": "@templates/t0"}]})";
    return files;
}

TEST(DataErrors, AnExpansionPastTheObjectBoundIsALocatedErrorBeforeItGrows) {
    RegisterTestTypes();
    for (int levels : {12, 24}) {
        SCOPED_TRACE(levels);
        Files files = DoublingTemplates(levels);
        Engine engine;
        DataLoader loader(engine, InMemory(files));
        Scene scene(engine, "S", 0);
        Status s = loader.BuildScene("scenes/s.json", scene);
        if (levels == 12) {  // 4,095 objects
            EXPECT_TRUE(s.ok()) << s.message();
            EXPECT_EQ(scene.objectCount(), 4095u);
            continue;
        }
        // 2^24 - 1 objects: refused at the first one past the bound, deep in the chain of placements.
        EXPECT_TRUE(s.message().starts_with("templates/t")) << s.message();
        EXPECT_NE(
            s.message().find(".json: T: more than 100000 objects in one load (placed through @templates/t0 "
                             "-> @templates/t1 -> "),
            std::string::npos)
            << s.message();
        EXPECT_EQ(scene.objectCount(), 0u);
        EXPECT_EQ(engine.templateScene().objectCount(), 0u);
    }
}

// Loads the same template twice through one loader, with its missing dependency added in between.
// Had the loader remembered the failed attempt, the second call could not succeed.
TEST(DataErrors, AFailedTemplateIsNotKeptAndLoadsOnceItsFileIsFixed) {
    RegisterTestTypes();
    Files files = {{"templates/p.json",
                    R"({"name": "P", "components": [{"type": "Probe", "prefab": "@templates/q"}]})"}};
    Engine engine;
    DataLoader loader(engine, InMemory(files));
    Ref<GameObject> p;
    Status s = loader.GetTemplate("p", p);
    // The fault is reported where p.json makes the reference, followed by the file that could not
    // be read.
    EXPECT_EQ(s.message(), "templates/p.json: P: Probe.prefab: templates/q.json: no such file");
    // After a failure the caller's reference is still empty, so no half-built object can be
    // reached through it.
    EXPECT_FALSE(p);
    EXPECT_EQ(engine.templateScene().objectCount(), 0u);

    // The loader needs no telling about the new file: its hook looks into this same map at the
    // next read.
    files["templates/q.json"] = R"({"name": "Q"})";
    ASSERT_TRUE(loader.GetTemplate("p", p).ok());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetComponent<Probe>()->prefab->name(), "Q");
    // Exactly P and Q. A third root would be a remnant of the first attempt.
    EXPECT_EQ(engine.templateScene().GetRootGameObjects().size(), 2u);
}

// A reference to the template being built is allowed, because it only points at the one prototype.
// Placing a template inside itself is refused as a cycle, as the table of bad cases shows, since
// each copy would need another copy within it.
TEST(DataErrors, ATemplateMayReferToItselfAndBeAVariantOfAnother) {
    RegisterTestTypes();
    Files files = {
        {"templates/loop.json",
         R"({"name": "Loop", "components": [{"type": "Probe", "prefab": "@templates/loop"}]})"},
        {"templates/variant.json",
         R"({"template": "@templates/loop", "name": "Variant", "overrides": [{"path": "", "type": "Probe", "fields": {"count": 9}}]})"}};
    Engine engine;
    DataLoader loader(engine, InMemory(files));
    Ref<GameObject> loop, variant;
    ASSERT_TRUE(loader.GetTemplate("loop", loop).ok());
    // The field points back at the very object that holds it, so the reference had to be filled in
    // for a prototype still being loaded.
    EXPECT_EQ(loop->GetComponent<Probe>()->prefab.get(), loop.get());
    Status s = loader.GetTemplate("variant", variant);
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(variant->name(), "Variant");
    EXPECT_EQ(variant->GetComponent<Probe>()->count, 9);
    // The variant is built from loop, yet the copied field still means the template it names. It
    // does not turn into a reference to the variant itself.
    EXPECT_EQ(variant->GetComponent<Probe>()->prefab.get(), loop.get());
    // The override of 9 went to the variant's own component. The file of loop gives no count, so 1
    // is what the member starts with.
    EXPECT_EQ(loop->GetComponent<Probe>()->count, 1);
}

// The template's Caller holds two calls aimed at "#p", the panel itself. Two clones are made and
// only one is fired, which shows whose Probe the calls reach.
TEST(BoundCalls, RunTheirOperationsWithTheirArgumentsAndFollowAClone) {
    RegisterTestTypes();
    Files files = {{"templates/panel.json", R"({"name": "Panel", "id": "p", "components": [{"type": "Probe"},
        {"type": "Caller", "calls": [{"target": "#p", "type": "Probe", "method": "Bump"},
                                     {"target": "#p", "type": "Probe", "method": "AddCount", "arg": 10}]}]})"}};
    Engine engine;
    DataLoader loader(engine, InMemory(files));
    Ref<GameObject> proto;
    Status s = loader.GetTemplate("panel", proto);
    ASSERT_TRUE(s.ok()) << s.message();
    // glm::quat takes w first, so (1, 0, 0, 0) is the identity rotation.
    GameObject* a = engine.Instantiate(*proto, glm::vec3(0), glm::quat(1, 0, 0, 0));
    GameObject* b = engine.Instantiate(*proto, glm::vec3(0), glm::quat(1, 0, 0, 0));
    a->GetComponent<Caller>()->Fire();
    // The count starts at 1, Bump makes it 2 and AddCount with its argument of 10 makes it 12, so
    // both calls ran once.
    EXPECT_EQ(a->GetComponent<Probe>()->count, 12);
    EXPECT_EQ(b->GetComponent<Probe>()->count, 1) << "a clone's calls go to the clone's own objects";
    // The prototype has to stay as loaded, or later clones would start from a changed count.
    EXPECT_EQ(proto->GetComponent<Probe>()->count, 1);
    // Only the Probe is destroyed. The object and its Caller live on, so the call can still be
    // tried after the frame, and it answers false because its target component is gone.
    engine.Destroy(a->GetComponent<Probe>());
    engine.Frame(1.0f / 60);
    EXPECT_FALSE(a->GetComponent<Caller>()->calls[0].Invoke())
        << "a call whose component is gone does nothing";
}

TEST(DataPaths, OnlyPlainRelativePathsAreInsideTheDataFolder) {
    // A dot within a name is fine, as in "a.b"; it is a segment made up only of "." or ".." that
    // is refused.
    for (const char* ok : {"scenes/a.json", "a", "ui/hud", "a.b/c-d_e"})
        EXPECT_TRUE(IsSafeRelativePath(ok)) << ok;
    // Besides paths that climb out or start at the root, this refuses empty segments ("a//b",
    // "a/"), a drive prefix, a backslash and a control character.
    for (const char* bad :
         {"", "/etc/passwd", "../a", "a/../b", "a/..", "./a", "a//b", "a/", "C:/x", "a\\b", "a\nb"})
        EXPECT_FALSE(IsSafeRelativePath(bad)) << bad;
    EXPECT_EQ(TemplateFile("ui/hud"), "templates/ui/hud.json");
    // A name that fails the path check gives an empty string and not an error, so a caller has to
    // test for that before using the result.
    EXPECT_EQ(TemplateFile(".."), "");
}

}  // namespace
}  // namespace fl::test
