// An enemy painter test: the painter fixture with the shadow sprite (1), a spark sprite (3) for the
// attached effect actor, and sheets of one 2 x 2 frame per animation frame in as many palettes as asked.
// Enemies stand 100 units ahead on the line of sight: screen (400, 180), projected scale 1152.
#pragma once

#include "tests/game/actor/support/ActorDrawSupport.h"
#include "tests/game/actor/support/ActorPaintFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace actortest {

class EnemyPaintFixture : public ActorPaintFixture {
 protected:
  using Lines = std::vector<std::string>;
  static constexpr int32_t SPARK_SPRITE = 3;

  void SetUp() override {
    ActorPaintFixture::SetUp();
    putSprite(1, sheet(1, {1}));
    putSprite(SPARK_SPRITE, sheet(1, {1}));
  }

  // Animation k runs frames 0 .. lengths[k] - 1; `palettes` palettes.
  static ASpriteEx* sheet(int32_t palettes, const std::vector<int32_t>& lengths) {
    datakit::SpriteModel m = boxModel(2, 2);
    m.frames.clear();
    m.animFrames.clear();
    m.anims.clear();
    int32_t frames = 1;
    for (int32_t n : lengths) frames = std::max(frames, n);
    for (int32_t k = 0; k < frames; ++k) m.frames.push_back({0, 1, 0, 0, 0, 2, 2});
    for (int32_t n : lengths) {
      m.anims.push_back({static_cast<int32_t>(m.animFrames.size()), n});
      for (int32_t k = 0; k < n; ++k) m.animFrames.push_back({k, 1});
    }
    m.palettes.clear();
    for (int32_t p = 0; p < palettes; ++p) m.palettes.push_back({0x00FF00FFu, 0xFF000000u | static_cast<uint32_t>(p)});
    return sprite(m);
  }

  // An enemy of `type` with sprite `spriteId` 100 units ahead, size factor 384 (S = 1728), unhurt.
  static cActor* enemy(int32_t type, int32_t spriteId) {
    cActor* a = actor(type, 0, 100 * U, 0);
    a->m_active = 1;
    a->m_spriteId = spriteId;
    a->m_sizeFactor = 384;
    a->m_health = 10;
    a->m_boxSlot = -1;
    return a;
  }
  // A spark attached to a, 50 units ahead: drawn at scale 2304.
  static void attachSpark(cActor* a) {
    cActor* spark = actor(62, 0, 50 * U, 0);
    spark->m_spriteId = SPARK_SPRITE;
    a->m_effect = spark;
  }
  static constexpr const char* SPARK_LINE = "paintAnimFrameScaled s3 p0 m-1: 0 0 2304 2304 400 180 0 0 255 0";

  template <class Painter>
  Lines paint(Painter painter, cActor* a) {
    DrawRecording rec(true);  // drawn too: the set-up stays on the sprites
    painter(a, m_g);
    return rec.lines();
  }
};

}  // namespace actortest
