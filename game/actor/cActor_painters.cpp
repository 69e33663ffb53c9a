// cActor: the painters the world painter chooses by actor type, and the support test of the sky.
//
// The painters draw nothing yet: each only tells the test seam that it was called, so that the world
// painter's choice and order can be followed.
#include "game/actor/cActor.h"

namespace {

void record(const char* painter, cActor* a, int32_t partList = 0, int32_t flag = 0) {
  if (cActor::s_testPainterRecorder) cActor::s_testPainterRecorder(painter, a, partList, flag);
}

}  // namespace

void cActor::paintItem(cActor* a, Graphics*) { record("paintItem", a); }
void cActor::paintType8(cActor* a, Graphics*) { record("paintType8", a); }
void cActor::paintType9(cActor* a, Graphics*) { record("paintType9", a); }
void cActor::paintType11(cActor* a, Graphics*) { record("paintType11", a); }
void cActor::paintType12(cActor* a, Graphics*) { record("paintType12", a); }
void cActor::paintType13(cActor* a, Graphics*) { record("paintType13", a); }
void cActor::paintType14(cActor* a, Graphics*) { record("paintType14", a); }
void cActor::paintPlayerScaled(cActor* a, Graphics*) { record("paintPlayerScaled", a); }
void cActor::paintPlayerForm24(cActor* a, Graphics*) { record("paintPlayerForm24", a); }
void cActor::paintProjectile(cActor* a, Graphics*) { record("paintProjectile", a); }
void cActor::paintEffect(cActor* a, Graphics*) { record("paintEffect", a); }
void cActor::paintFrame(cActor* a, Graphics*) { record("paintFrame", a); }
void cActor::paintProjectedQuads(cActor* a, Graphics*) { record("paintProjectedQuads", a); }
void cActor::paintProjectedLines(cActor* a, Graphics*) { record("paintProjectedLines", a); }
void cActor::paintPolyline(cActor* a, Graphics*) { record("paintPolyline", a); }
void cActor::paintStreaks(cActor* a, Graphics*) { record("paintStreaks", a); }
void cActor::paintType102(cActor* a, Graphics*) { record("paintType102", a); }
void cActor::paintType105(cActor* a, Graphics*) { record("paintType105", a); }
void cActor::paintType106Group(cActor* a, Graphics*) { record("paintType106Group", a); }
void cActor::paintType108(cActor* a, Graphics*) { record("paintType108", a); }
void cActor::paintType109(cActor* a, Graphics*) { record("paintType109", a); }
void cActor::paintType111(cActor* a, Graphics*) { record("paintType111", a); }
void cActor::paintType112(cActor* a, Graphics*) { record("paintType112", a); }
void cActor::paintType113(cActor* a, Graphics*) { record("paintType113", a); }
void cActor::paintType116(cActor* a, Graphics*) { record("paintType116", a); }
void cActor::paintType117(cActor* a, Graphics*) { record("paintType117", a); }
void cActor::paintType118(cActor* a, Graphics*) { record("paintType118", a); }
void cActor::paintType119(cActor* a, Graphics*) { record("paintType119", a); }
void cActor::paintType124(cActor* a, Graphics*) { record("paintType124", a); }
void cActor::paintType127(cActor* a, Graphics*) { record("paintType127", a); }
void cActor::paintType128(cActor* a, Graphics*) { record("paintType128", a); }
void cActor::paintType151(cActor* a, Graphics*) { record("paintType151", a); }
void cActor::paintLiftable(cActor* a, Graphics*) { record("paintLiftable", a); }
void cActor::paintType161(cActor* a, Graphics*) { record("paintType161", a); }

void cActor::paintProjectedModel(cActor* a, Graphics*, int32_t partList, int32_t flag) {
  record("paintProjectedModel", a, partList, flag);
}

void cActor::paintTargetCursor(cActor* a, Graphics*) { record("paintTargetCursor", a); }

bool cActor::hasOpenSupport() { return !m_support || !(m_support->m_objectFlags & SUPPORT_COVERED); }
