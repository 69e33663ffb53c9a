// Every wall face of the sample levels, painted through the real sprite engine: each level loaded as
// the game loads it, each textured wall record of the shapes its actors carry painted alone with the
// camera set before it, on a black canvas. A face whose corners the wall painter cannot stretch its
// texture over leaves the canvas black.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameArrays.h"
#include "tests/game/support/GoldenFrames.h"
#include "tests/game/support/SampleLevelRunSupport.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

constexpr int32_t U = 256;
constexpr int32_t FACE_WALL = 1, FACE_SLANTED = 4, FACE_DUPLICATE = 0x400;
constexpr int32_t SHAPE_MIRRORED = 2, SHAPE_BEHIND_PLAYER = 32;

// Where one face was painted, and how much of it showed.
struct Painted {
  std::string face;
  int32_t lit;
};

class SampleWallFacesPaintTest : public leveltest::SampleLevelRunTest {
 protected:
  // The actor that shows geometry set `set`; a set no actor carries (levels 1-3 build their platform's
  // set without showing it) is painted around the level's first prop.
  static cActor* carrierOf(int32_t set) {
    cActor* first = nullptr;
    for (auto [list, count] : {std::pair{s().cGame_propList, s().cGame_propCount},
                               std::pair{s().cGame_actorList, s().cGame_actorCount}})
      for (int32_t i = 0; i < count; ++i)
        if (auto* a = static_cast<cActor*>(ObjectArray::get(list, i))) {
          if (a->m_shape == set) return a;
          if (!first && a->m_type == 0) first = a;
        }
    return first;
  }

  // The pixels of the canvas that are not black.
  static int32_t lit(Graphics* g) {
    IntArray* out = newArray<IntArray>(800 * 480);
    Image::getRGB(g->m_target, out, 0, 800, 0, 0, 800, 480);
    return static_cast<int32_t>(
        std::count_if(out->data(), out->data() + out->m_length, [](int32_t c) { return (c & 0xFFFFFF) != 0; }));
  }

  // Record j of geometry set `set` painted alone around the carrier, the camera 100 units left of the
  // record (a face of constant x is then seen from the side), 100 above its top and 300 before its
  // nearest corner; or, for a record more than 300 ahead of the carrier (which the painter culls by its
  // own depth), 300 before the carrier with the focal length drawn out so that the record shows as
  // large as from 300.
  static int32_t paintAlone(cActor* carrier, int32_t set, ObjectArray* records, int32_t j, Graphics* g) {
    GameStatics& st = s();
    const int16_t* r = static_cast<ShortArray*>(records->data()[j])->data();
    const int32_t sign = (carrier->m_objectFlags & SHAPE_MIRRORED) ? -1 : 1;
    const int32_t x = (sign * (r[3] + r[6] + r[9])) / 3;
    const int32_t nearY = std::min({r[4], r[7], r[10]}), topZ = std::max({r[5], r[8], r[11]});
    st.cGame_cameraX = carrier->m_x + (x - 100) * U;
    const int32_t ahead = std::max(0, static_cast<int32_t>(nearY));
    st.cGame_cameraY = carrier->m_y + (nearY - ahead - 300) * U;
    st.cGame_cameraZ = carrier->m_z + (topZ + 100) * U;
    st.cGame_focalLength = 450 * (300 + ahead) / 300;
    st.cGame_horizonY = 180;
    st.cGame_screenCentreX = 400;
    st.cGame_modelViewDistance = st.cGame_partViewDistance = 2000;
    ObjectArray* alone = newObjectArray(1);
    alone->data()[0] = records->data()[j];
    const int32_t count = st.cGame_levelSetRecordCount->data()[set];
    st.cGame_levelSetRecords->data()[set] = alone;
    st.cGame_levelSetRecordCount->data()[set] = 1;
    const int32_t flags = carrier->m_objectFlags;
    carrier->m_objectFlags = flags | SHAPE_BEHIND_PLAYER;
    Graphics::setColor(g, 0);
    Graphics::fillRect(g, 0, 0, 800, 480);
    cActor::paintProjectedModel(carrier, g, set, 0);
    carrier->m_objectFlags = flags;
    s().cGame_levelSetRecords->data()[set] = records;
    s().cGame_levelSetRecordCount->data()[set] = static_cast<int16_t>(count);
    return lit(g);
  }
};

TEST_F(SampleWallFacesPaintTest, EveryWallFaceOfTheSampleLevelsShowsItsTexture) {
  std::vector<Painted> painted;
  for (int32_t level = 0; level < datakit::SampleLevels::COUNT; ++level) {
    load(level);
    ASSERT_FALSE(HasFatalFailure()) << "level " << level;
    Graphics* screen = s().cGame_graphics;
    Graphics* g = Image::createMutableImage(800, 480)->getGraphics();
    s().cGame_graphics = g;
    for (int32_t set : datakit::SampleLevels::level(level).model.sets) {
      ObjectArray* records = static_cast<ObjectArray*>(ObjectArray::get(s().cGame_levelSetRecords, set));
      const int32_t count = ShortArray::get(s().cGame_levelSetRecordCount, set);
      cActor* carrier = carrierOf(set);
      ASSERT_NE(carrier, nullptr) << "level " << level;
      for (int32_t j = 0; records && j < count; ++j) {
        auto* record = static_cast<ShortArray*>(records->data()[j]);
        if (!record || record->m_length != 13 || record->data()[0] != 0) continue;
        const int32_t flags = record->data()[12];
        if (!(flags & (FACE_WALL | FACE_SLANTED)) || (flags & FACE_DUPLICATE)) continue;
        const std::string face = "level " + std::to_string(level) + " set " + std::to_string(set) + " record " +
                                 std::to_string(j) + ((flags & FACE_WALL) ? " (wall)" : " (slanted wall)");
        painted.push_back({face, paintAlone(carrier, set, records, j, g)});
      }
    }
    s().cGame_graphics = screen;
  }
  // The ramps and sloping side faces of levels 1-5, the yards' side faces of levels 6-8.
  EXPECT_EQ(painted.size(), 13u);
  for (const Painted& p : painted) EXPECT_GE(p.lit, 100) << p.face << " left the canvas black";
}

// Level 5's first arena seen from the left of its back: the ramp up to the ledge (the loader's wall
// along its slope) and, right of it, the ramp's sloping side face, in the game's own frame.
TEST_F(SampleWallFacesPaintTest, TheFirstArenasRampAndItsSideFaceStandInView) {
  load(5);
  ASSERT_FALSE(HasFatalFailure());
  s().cActor_player->m_x = -1400 * U;
  s().cActor_player->m_y = 1240 * U;
  cGame::resetCamera();
  step();
  std::optional<platform::headless::Frame> frame = lastFrame();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(golden::matches(*frame, "level5-ramp"));
  // The sample wall texture (its box colour) along the side face, from its far top down to its near
  // foot, and on the ramp; the ground's colour on level 5 below the face.
  constexpr uint32_t TEXTURE = 0x9441C6, GROUND = 0xBE6D36;
  const struct {
    const char* what;
    int x, y;
    uint32_t colour;
  } probes[] = {
      {"the ramp", 640, 290, TEXTURE},          {"the side face, high", 700, 340, TEXTURE},
      {"the side face, low", 730, 360, TEXTURE}, {"the ground below it", 760, 390, GROUND},
  };
  for (const auto& p : probes)
    EXPECT_TRUE(golden::near(frame->at(p.x, p.y), p.colour)) << p.what << std::hex << ": " << frame->at(p.x, p.y);
}

}  // namespace
