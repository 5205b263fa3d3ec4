// Mutated documents: each is either read or refused with a TemplateError; nothing else escapes and nothing is
// left behind (the sanitizers watch the rest).
#include <gtest/gtest.h>

#include <random>

#include "SceneTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"
#include "engine/scene/TemplateError.h"
#include "engine/scene/TemplateReader.h"

using namespace engine;
using namespace scene_test;

namespace {

// Applies one to four random edits to a copy of `src`, stopping early once nothing is left of it.
// The choices all come from the caller's generator, so a fixed seed repeats the same run of
// documents in one build.
std::string Mutate(const std::string& src, std::mt19937& rng) {
    std::string s = src;
    // Gives an index below n, or 0 for an empty range, where the modulo would divide by zero.
    auto pos = [&](size_t n) { return n ? size_t(rng() % n) : 0; };
    static const char* tokens[] = {"{", "}", "[", "]", ",", ":", "\"", "null", "-1", "1e309", "99999999999",
                                   "{\"ref\":1}", "{\"ref\":-5}", "\"\\u0000\"", "\xff", "true", "[[[[", "0.5"};
    int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits && !s.empty(); ++e) {
        switch (rng() % 6) {
            case 0: s.resize(pos(s.size())); break;  // truncate
            case 1: s[pos(s.size())] ^= char(1 << (rng() % 8)); break;
            case 2: s.insert(pos(s.size()), tokens[rng() % std::size(tokens)]); break;
            case 3: {
                size_t a = pos(s.size());
                s.erase(a, pos(s.size() - a) % 40);
                break;
            }
            case 4: {  // duplicate a span (repeats objects, ids, keys)
                size_t a = pos(s.size());
                size_t n = pos(s.size() - a) % 200;
                s.insert(pos(s.size()), s.substr(a, n));
                break;
            }
            default: {  // swap one number's digits for another value
                size_t d = s.find_first_of("0123456789", pos(s.size()));
                // Indices 8 to 10 are the tokens -1, 1e309 and 99999999999. One digit is replaced,
                // not the whole number: 100 can become -100 or 1-10, so the result may be out of
                // range or malformed. With no digit after the starting point the edit does
                // nothing.
                if (d != std::string::npos) s.replace(d, 1, tokens[8 + rng() % 3]);
                break;
            }
        }
    }
    return s;
}

class TemplateMutationTest : public SceneFixture {};

TEST_F(TemplateMutationTest, MutatedTemplatesAndScenesAreReadOrRefused) {
    std::mt19937 rng(20240611);
    Prototype::Load(kPanelTemplate);  // the holder exists from here on
    Transform* holder = Prototype::HolderScene()->GetRootGameObjects().front()->transform();
    int read = 0, refused = 0;
    for (int i = 0; i < 400; ++i) {
        std::string doc = Mutate(i % 2 ? kPanelTemplate : kLoginScene, rng);
        SCOPED_TRACE(doc);
        try {
            if (i % 2) {
                auto proto = Prototype::Load(doc);
                GameObject* copy = Instantiate(proto.get());
                if (copy) Object::DestroyImmediate(copy);
            } else {
                auto parsed = TemplateReader::ParseScene(doc);
                for (GameObject* root : TemplateReader::BuildScene(parsed, nullptr)) Object::DestroyImmediate(root);
            }
            ++read;
        } catch (const TemplateError&) {
            ++refused;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "escaped: " << e.what();
        }
        // `proto` has gone out of scope by now, so a successful load must leave the holder as
        // empty as a refused one. The ASSERT stops at the first leftover, which makes the traced
        // document the one that caused it.
        ASSERT_EQ(holder->childCount(), 0);
        ASSERT_EQ(SceneManager::GetActiveScene()->rootCount(), 0);
    }
    // Without these floors the test would still pass if the mutations broke every document or
    // hardly touched any.
    EXPECT_GT(refused, 100);
    EXPECT_GT(read, 10);  // some mutations keep the document readable
}

}  // namespace
