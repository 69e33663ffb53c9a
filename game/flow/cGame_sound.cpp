// cGame: the game's sound calls, and the sound manager (the static side of BraeLibPlayer).
#include "game/flow/cGame.h"

#include "classlib/io/java_io_ByteArrayInputStream.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "classlib/media/javax_microedition_media_Manager.h"
#include "classlib/media/javax_microedition_media_Player.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/sprite/BraeLibPlayer.h"
#include "game/support/UsageRecorder.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"

#include <algorithm>

using Player = javax_microedition_media_Player;

namespace {

// Carries the game's sound requests to media players through one command ring per channel. The
// cGame calls check the music and effects switches and queue a record; updateSound later drains
// the rings and runs the prepare, play, stop, pause, resume or release on the channel, reaching
// the players through a replaceable table of functions. Channel tables, rings and loaded sounds
// are shared statics guarded by one lock. staticInit must come first, then initSound; until that
// has succeeded the calls do nothing. Channel 0 carries music, 1 and 2 effects.
GameStatics& S() { return gameStatics(); }

constexpr int32_t STARTED = Player::STARTED;
constexpr int32_t FULL_VOLUME = 100;
constexpr int32_t BUFFER_COUNT = 5;
// Commands catch exceptions (not errors) at call site 1.
constexpr int32_t EXCEPTION_HANDLERS[] = {ID_java_lang_Exception, 1, 2, 0};

// ---- the media Manager's players ----

Player* playerPart(Object* player) {
  if (!Application::nullCheck(player)) return nullptr;
  Player* part = g_PlayerOf(player);
  if (!part) g_DebugLog("BraeLibPlayer: object of class %d is no player", player->m_classId);
  return part;
}

Object* realCreate(ByteArray* data, String* mime) {
  java_io_ByteArrayInputStream* stream = newDefault<java_io_ByteArrayInputStream>(ID_java_io_ByteArrayInputStream);
  if (!stream) return nullptr;
  stream->init(data);
  // If the stream could not be set up, no player is requested and the exception stays pending for
  // the caller.
  if (Application::checkPending(0)) return nullptr;
  return javax_microedition_media_Manager::createPlayer(stream, mime);
}
void realRealize(Object* p) {
  if (Player* part = playerPart(p)) part->realize();
}
void realPrefetch(Object* p) {
  if (Player* part = playerPart(p)) part->prefetch();
}
void realStart(Object* p) {
  if (Player* part = playerPart(p)) part->start();
}
void realStop(Object* p) {
  if (Player* part = playerPart(p)) part->stop();
}
void realClose(Object* p) {
  if (Player* part = playerPart(p)) part->close();
}
void realSetMediaTime(Object* p, int64_t time) {
  if (Player* part = playerPart(p)) part->setMediaTime(time);
}
void realSetLoopCount(Object* p, int32_t count) {
  if (Player* part = playerPart(p)) part->setLoopCount(count);
}
int32_t realGetState(Object* p) {
  Player* part = playerPart(p);
  return part ? part->getState() : 0;
}

// With no player created, prepareChannel leaves the channel empty and startChannel stops at its
// state check, so the game runs on without sound.
Object* silentCreate(ByteArray*, String*) { return nullptr; }
void silentOp(Object*) {}
void silentSetMediaTime(Object*, int64_t) {}
void silentSetLoopCount(Object*, int32_t) {}
int32_t silentGetState(Object*) { return 0; }

// The manager's code below reaches its players through this table alone; the direct calls on a
// player are in the functions above.
BraeLibPlayer::SoundPort g_port = BraeLibPlayer::realSoundPort();

// Holds the sound lock for the scope; blocking on it is a safe region (the monitor's own).
class SoundLock {
 public:
  // The object is kept in a member so that the destructor leaves the same monitor it entered, even
  // if the static changes meanwhile. Before staticInit there is no lock object and nothing is
  // locked. Locks may nest on one thread, as in stopAllChannels, which reaches queueSoundCommand;
  // a Java monitor can be entered again by its owner.
  SoundLock() : m_lock(S().BraeLibPlayer_soundLock) {
    if (m_lock) Object::monitorEnter(m_lock);
  }
  ~SoundLock() {
    if (m_lock) Object::monitorExit(m_lock);
  }
  SoundLock(const SoundLock&) = delete;
  SoundLock& operator=(const SoundLock&) = delete;

 private:
  Object* m_lock;
};

bool initialised() { return S().BraeLibPlayer_soundInitialized != 0; }
bool validChannel(int32_t channel) { return channel >= 0 && channel < S().BraeLibPlayer_channelCount; }
bool validSound(int32_t sound) { return sound >= 0 && sound < S().BraeLibPlayer_soundCount; }

// Returns a reference, so it is also used for assignment. There is no check here: the manager must
// be initialised and the channel valid.
int32_t& state(int32_t c) { return S().BraeLibPlayer_channelState->data()[c]; }
Object* channelPlayer(int32_t c) { return S().BraeLibPlayer_channelPlayer->data()[c]; }
// An index out of range, such as the -1 of a channel without a sound, gives null. prepareChannel
// relies on this when it looks up the old sound.
Object* preparedPlayer(int32_t sound) {
  return validSound(sound) ? S().BraeLibPlayer_preparedPlayer->data()[sound] : nullptr;
}

// The MIME type of a sound's content-type index, from the pack's string table. Without one (no table,
// or no string for the index) null lets the player factory pick by the data's signature.
String* soundMime(int32_t type) {
  String* mime = cGame::getPackString(type);
  return mime && mime->length() > 0 ? mime : nullptr;
}

// Compares by identity. releaseChannel uses the answer to decide whether a player is closed or
// kept.
bool isPreparedPlayer(Object* player) {
  ObjectArray* prepared = S().BraeLibPlayer_preparedPlayer;
  for (int32_t i = 0; i < prepared->m_length; ++i)
    if (prepared->data()[i] == player) return true;
  return false;
}

// Whether a channel other than c is playing this player (one prepared player serves a sound on
// both effect channels).
bool playingElsewhere(Object* player, int32_t c) {
  for (int32_t other = 0; other < S().BraeLibPlayer_channelCount; ++other)
    if (other != c && channelPlayer(other) == player && state(other) == BraeLibPlayer::CHANNEL_PLAYING) return true;
  return false;
}

void executeCommand(int32_t c, int32_t kind, int32_t sound, int32_t priority, int32_t volume, int32_t loopCount) {
  switch (kind) {
    case BraeLibPlayer::CMD_PREPARE: BraeLibPlayer::prepareChannel(c, sound, priority); break;
    case BraeLibPlayer::CMD_RELEASE: BraeLibPlayer::releaseChannel(c); break;
    // The record holds volume before loop count, while startChannel takes loop count before
    // volume; both are int32_t, so a swap would compile.
    case BraeLibPlayer::CMD_PLAY: BraeLibPlayer::startChannel(c, sound, priority, loopCount, volume); break;
    case BraeLibPlayer::CMD_STOP: BraeLibPlayer::stopChannel(c); break;
    case BraeLibPlayer::CMD_PAUSE: BraeLibPlayer::pauseChannel(c); break;
    case BraeLibPlayer::CMD_RESUME: BraeLibPlayer::resumeChannel(c); break;
    default: break;  // cancelled or unknown
  }
}

// True when an exception pending at site 1 was caught (its trace printed when asked); an error, or
// nothing pending, answers false.
bool catchException(bool print) {
  Object* pending = Application::getPendingException();
  // A negative answer means no entry of the table covers the exception. It then stays pending, and
  // callers must test for it and return.
  if (!pending || Application::findHandler(EXCEPTION_HANDLERS) < 0) return false;
  if (print) static_cast<java_lang_Throwable*>(pending)->printStackTrace();
  return true;
}

}  // namespace

// ---- the port ----

BraeLibPlayer::SoundPort BraeLibPlayer::realSoundPort() {
  // Filled by position, so the order must follow the fields of SoundPort. Several entries share a
  // signature and could be swapped without a compile error.
  return SoundPort{realCreate, realRealize, realPrefetch, realStart, realStop, realClose, realSetMediaTime,
                   realSetLoopCount, realGetState};
}

BraeLibPlayer::SoundPort BraeLibPlayer::silentSoundPort() {
  return SoundPort{silentCreate, silentOp, silentOp, silentOp, silentOp, silentOp, silentSetMediaTime,
                   silentSetLoopCount, silentGetState};
}

// Players already created are not converted: later calls hand them to the new functions. Change
// the port before sounds are loaded.
void BraeLibPlayer::setSoundPort(const SoundPort& port) { g_port = port; }

// ---- start-up and loading ----

void BraeLibPlayer::staticInit() {
  GameStatics& s = S();
  s.BraeLibPlayer_startupOne = 1;
  s.BraeLibPlayer_startupMinusOne = -1;
  s.BraeLibPlayer_channelCount = 3;
  // Keeps the other calls idle until initSound has built the tables.
  s.BraeLibPlayer_soundInitialized = 0;
  s.BraeLibPlayer_startupByte = 0;
  s.BraeLibPlayer_startupFour = 4;
  s.BraeLibPlayer_startupLastMinusOne = -1;
  s.BraeLibPlayer_soundCount = 0;
  Object* lock = newDefault<Object>(ID_Object);
  S().BraeLibPlayer_soundLock = lock;
}

void BraeLibPlayer::initSound(int32_t soundCount) {
  SoundLock lock;
  // A second initialisation lets go of the first one's players: channels released, prepared
  // players closed.
  if (initialised()) {
    for (int32_t c = 0; c < S().BraeLibPlayer_channelCount; ++c) {
      releaseChannel(c);
      catchException(false);
    }
    ObjectArray* prepared = S().BraeLibPlayer_preparedPlayer;
    for (int32_t i = 0; i < prepared->m_length; ++i) {
      Object* player = prepared->data()[i];
      if (!player) continue;
      // The slot is emptied before the close, so a close that fails cannot leave a half-closed
      // player in the table.
      prepared->data()[i] = nullptr;
      g_port.close(player);
      catchException(false);
    }
  }
  // The flag stays 0 while the tables are replaced and is set again as the last step. A failed
  // allocation returns in between and so leaves the manager switched off, not half built.
  S().BraeLibPlayer_soundInitialized = 0;
  const int32_t channels = S().BraeLibPlayer_channelCount;
  const int32_t sounds = std::max(soundCount, 0);
  // Each table is rooted in its static as soon as it exists.
  if (!(S().BraeLibPlayer_channelPlayer = newObjectArray(channels))) return;
  if (!(S().BraeLibPlayer_channelSound = newArray<IntArray>(channels))) return;
  if (!(S().BraeLibPlayer_channelPriority = newArray<IntArray>(channels))) return;
  if (!(S().BraeLibPlayer_channelState = newArray<IntArray>(channels))) return;
  if (!(S().BraeLibPlayer_channelVolume = newArray<IntArray>(channels))) return;
  if (!(S().BraeLibPlayer_channelLoopCount = newArray<IntArray>(channels))) return;
  // Each channel owns QUEUE_SLOTS records of RECORD_INTS ints in this one array; the 64-bit
  // product avoids overflow in the size.
  if (!(S().BraeLibPlayer_commandQueue = newArray<IntArray>(int64_t{channels} * QUEUE_SLOTS * RECORD_INTS))) return;
  if (!(S().BraeLibPlayer_queueHead = newArray<IntArray>(channels))) return;
  if (!(S().BraeLibPlayer_queueCount = newArray<IntArray>(channels))) return;
  // Five ints for a record and a sixth for the number of records found waiting.
  if (!(S().BraeLibPlayer_commandBuffer = newArray<IntArray>(BUFFER_COUNT + 1))) return;
  if (!(S().BraeLibPlayer_soundData = newObjectArray(sounds, ID_ByteArray))) return;
  if (!(S().BraeLibPlayer_soundType = newArray<IntArray>(sounds))) return;
  if (!(S().BraeLibPlayer_preparedPlayer = newObjectArray(sounds))) return;
  IntArray* channelSound = S().BraeLibPlayer_channelSound;
  // -1 marks a channel without a sound, since 0 is a valid sound index.
  std::fill(channelSound->data(), channelSound->data() + channels, -1);
  S().BraeLibPlayer_soundCount = sounds;
  S().BraeLibPlayer_masterVolume = FULL_VOLUME;
  S().BraeLibPlayer_soundInitialized = 1;
}

void BraeLibPlayer::loadSound(ByteArray* data, int32_t type, int32_t sound, bool prefetch) {
  SoundLock lock;
  if (!initialised() || !data || data->m_length < 1) return;
  if (!validSound(sound)) {
    g_DebugLog("BraeLibPlayer::loadSound: no sound %d", sound);
    return;
  }
  // The bytes are stored before a player is attempted. Without prefetch, or if no player could be
  // created, prepareChannel can still make one from them.
  S().BraeLibPlayer_soundData->data()[sound] = data;
  S().BraeLibPlayer_soundType->data()[sound] = type;
  if (!prefetch) return;
  Object* player = g_port.create(data, soundMime(type));
  if (Application::checkPending(0) || !player) return;
  S().BraeLibPlayer_preparedPlayer->data()[sound] = player;
  g_port.realize(player);
  if (Application::checkPending(0)) return;
  g_port.prefetch(player);
  if (Application::checkPending(0)) return;
  // The prepared player now serves the sound, so the raw bytes are let go. isSoundLoaded accepts
  // either of the two.
  S().BraeLibPlayer_soundData->data()[sound] = nullptr;
}

void BraeLibPlayer::setVolume(int32_t volume) {
  SoundLock lock;
  if (initialised()) S().BraeLibPlayer_masterVolume = volume;
}

// ---- the queues ----

void BraeLibPlayer::queueSoundCommand(int32_t channel, int32_t kind, int32_t sound, int32_t priority, int32_t volume,
                                      int32_t loopCount) {
  SoundLock lock;
  if (!initialised()) return;
  // Only play and prepare need a valid sound. Stops are queued with sound -1 and must pass.
  if (!validChannel(channel) || ((kind == CMD_PLAY || kind == CMD_PREPARE) && !validSound(sound))) {
    g_DebugLog("BraeLibPlayer: dropped command %d for channel %d, sound %d", kind, channel, sound);
    return;
  }
  int32_t& head = S().BraeLibPlayer_queueHead->data()[channel];
  int32_t& count = S().BraeLibPlayer_queueCount->data()[channel];
  int32_t* queue = S().BraeLibPlayer_commandQueue->data() + int64_t{channel} * QUEUE_SLOTS * RECORD_INTS;
  // A full ring gives up its oldest record, so the newest request is the one that gets in.
  if (count >= QUEUE_SLOTS) {
    g_DebugLog("BraeLibPlayer: queue of channel %d full, oldest command %d dropped", channel, queue[head * RECORD_INTS]);
    head = (head + 1) % QUEUE_SLOTS;
    --count;
  }
  // The first free place after the waiting records. Were there ten slots, head 8 and count 3 would
  // give 11 % 10 = 1.
  const int32_t slot = (head + count) % QUEUE_SLOTS;
  // A newer request replaces the older ones of its kind, except a more important older play or prepare.
  for (int32_t i = 1; i <= count; ++i) {
    // Walks back from the newest record to the oldest. Adding QUEUE_SLOTS keeps the index from
    // going negative: from slot 0 one step back is the last slot.
    int32_t* record = queue + ((slot - i + QUEUE_SLOTS) % QUEUE_SLOTS) * RECORD_INTS;
    if (record[0] != kind) continue;
    // A smaller number is more important. A waiting play of priority 1 survives a new one of
    // priority 3, while one of equal or larger number is cancelled.
    if ((kind == CMD_PREPARE || kind == CMD_PLAY) && record[2] < priority) continue;
    // The record keeps its slot and still counts; executeCommand passes over it. Taking it out
    // would mean moving the others in the ring.
    record[0] = CMD_CANCELLED;
  }
  int32_t* record = queue + slot * RECORD_INTS;
  record[0] = kind;
  record[1] = sound;
  record[2] = priority;
  record[3] = volume;
  record[4] = loopCount;
  ++count;
}

void BraeLibPlayer::dequeueSoundCommand(int32_t channel, IntArray* out) {
  SoundLock lock;
  if (!initialised() || !validChannel(channel) || !Application::nullCheck(out) || out->m_length <= BUFFER_COUNT) return;
  int32_t& head = S().BraeLibPlayer_queueHead->data()[channel];
  int32_t& count = S().BraeLibPlayer_queueCount->data()[channel];
  // The count is taken before this record is removed, so 1 means the last record is in the buffer
  // and 0 means the buffer holds no new one.
  out->data()[BUFFER_COUNT] = count;
  if (count <= 0) return;
  const int32_t* record =
      S().BraeLibPlayer_commandQueue->data() + (int64_t{channel} * QUEUE_SLOTS + head) * RECORD_INTS;
  std::copy(record, record + RECORD_INTS, out->data());
  head = (head + 1) % QUEUE_SLOTS;
  --count;
}

void BraeLibPlayer::playSound(int32_t channel, int32_t sound, int32_t loopCount, int32_t volume, int32_t priority) {
  // Volume 0 queues nothing, so it does not stop or mute what the channel is already playing.
  if (sound < 0 || volume == 0) return;
  queueSoundCommand(channel, CMD_PLAY, sound, priority, volume, loopCount);
}

void BraeLibPlayer::stopSound(int32_t channel) { queueSoundCommand(channel, CMD_STOP, -1, -1, -1, -1); }

void BraeLibPlayer::stopAllChannels() {
  SoundLock lock;
  if (!initialised()) return;
  for (int32_t c = 0; c < S().BraeLibPlayer_channelCount; ++c) stopSound(c);
  // Runs the rings at once instead of waiting for the next update. Commands queued earlier run
  // first, and the stops come after them.
  updateSound();
}

void BraeLibPlayer::updateSound() {
  SoundLock lock;
  if (!initialised()) return;
  for (int32_t c = 0; c < S().BraeLibPlayer_channelCount; ++c) {
    IntArray* buffer = S().BraeLibPlayer_commandBuffer;
    dequeueSoundCommand(c, buffer);
    // An idle channel is left alone. Its recorded state may therefore still say playing after its
    // sound has ended.
    if (buffer->data()[BUFFER_COUNT] <= 0) continue;
    // A sound that ended by itself is seen here, at the channel's next record.
    if (state(c) == CHANNEL_PLAYING) {
      const bool playing = isChannelPlaying(c);
      // Marks call site 1, which the handler table covers, so that catchException can match what
      // the query raised.
      Application::checkPending(1);
      // A query that failed counts as not playing. Without this correction a finished sound would
      // look busy, and prepareChannel and startChannel would refuse to play it again.
      if (catchException(false) || !playing) state(c) = CHANNEL_STOPPED;
      // What is still pending here is not an Exception, so draining ends and the caller gets to
      // see it.
      if (Application::getPendingException()) return;
    }
    while (buffer->data()[BUFFER_COUNT] > 0) {
      const int32_t* r = buffer->data();
      executeCommand(c, r[0], r[1], r[2], r[3], r[4]);
      // A failed command leaves its channel as far as it got; the channel's next record still runs.
      Application::checkPending(1);
      catchException(false);
      if (Application::getPendingException()) return;
      buffer = S().BraeLibPlayer_commandBuffer;
      dequeueSoundCommand(c, buffer);
    }
  }
}

// ---- queries ----

bool BraeLibPlayer::isChannelPlaying(int32_t channel) {
  SoundLock lock;
  if (!initialised() || !validChannel(channel)) return false;
  Object* player = channelPlayer(channel);
  if (!player) return false;
  // Asks the player, not the channel state. When two channels hold the same prepared player, both
  // answer true while it runs.
  return g_port.getState(player) == STARTED;
}

int32_t BraeLibPlayer::getChannelSound(int32_t channel) {
  SoundLock lock;
  if (!initialised() || !validChannel(channel)) return -1;
  return S().BraeLibPlayer_channelSound->data()[channel];
}

int32_t BraeLibPlayer::getPreparedPlayerState(int32_t sound) {
  SoundLock lock;
  if (!initialised()) return -1;
  Object* player = preparedPlayer(sound);
  // -1 stands for no prepared player, or for a manager not yet initialised.
  return player ? g_port.getState(player) : -1;
}

bool BraeLibPlayer::isSoundLoaded(int32_t sound) {
  SoundLock lock;
  if (!initialised() || !validSound(sound)) return false;
  return S().BraeLibPlayer_soundData->data()[sound] || preparedPlayer(sound);
}

// ---- channel operations (run by the queue, with the lock held) ----

void BraeLibPlayer::prepareChannel(int32_t c, int32_t sound, int32_t priority) {
  if (!initialised() || !validChannel(c) || !validSound(sound)) return;
  // A more important sound keeps its channel. The state stays playing, so the startChannel that
  // called this does not start anything either.
  if (state(c) == CHANNEL_PLAYING && S().BraeLibPlayer_channelPriority->data()[c] < priority) return;
  // The sound is already on the channel, so its player is reused. If it is playing or paused,
  // startChannel then leaves it as it is; a play request does not restart it.
  if (S().BraeLibPlayer_channelSound->data()[c] == sound && state(c) != CHANNEL_EMPTY) return;
  // Read before the release, which resets the entry to -1.
  const int32_t oldSound = S().BraeLibPlayer_channelSound->data()[c];
  releaseChannel(c);
  if (Application::checkPending(0)) return;
  Object* player = preparedPlayer(sound);
  if (!player) {
    // The fallback for a sound loaded without prefetch: a player of the channel's own, which
    // releaseChannel closes because it is not in the prepared table.
    ByteArray* data = static_cast<ByteArray*>(S().BraeLibPlayer_soundData->data()[sound]);
    if (!data) return;
    // Realized and prefetched by its start.
    player = g_port.create(data, soundMime(S().BraeLibPlayer_soundType->data()[sound]));
    if (Application::checkPending(0)) return;
  }
  S().BraeLibPlayer_channelPlayer->data()[c] = player;
  // With no player the channel stays empty, as the release left it.
  if (!player) return;
  state(c) = CHANNEL_STOPPED;
  S().BraeLibPlayer_channelSound->data()[c] = sound;
  Object* old = preparedPlayer(oldSound);
  // Stops the previous sound's prepared player if it is still running and no other channel is
  // playing it.
  if (old && old != player && !playingElsewhere(old, c) && g_port.getState(old) == STARTED) g_port.stop(old);
}

void BraeLibPlayer::startChannel(int32_t c, int32_t sound, int32_t priority, int32_t loopCount, int32_t volume) {
  if (S().cGame_paused.load()) return;
  prepareChannel(c, sound, priority);
  if (Application::checkPending(0)) return;
  // The pause flag is read again because preparing may take time and the game can be paused
  // meanwhile. Any state other than stopped means prepareChannel kept something or found no
  // player.
  if (S().cGame_paused.load() || !validChannel(c) || state(c) != CHANNEL_STOPPED) return;
  Object* player = channelPlayer(c);
  if (!player) return;
  // The game asks for looping with 0, while a media Player takes -1 for endless and does not
  // accept 0. A count of 1 plays once.
  g_port.setLoopCount(player, loopCount != 0 ? loopCount : -1);
  if (Application::checkPending(0)) return;
  // A reused player stands where it last stopped, so it is put back to the beginning.
  g_port.setMediaTime(player, 0);
  if (Application::checkPending(0)) return;
  g_port.start(player);
  if (Application::checkPending(0)) return;
  // Recorded only after the start has succeeded. After a failure the channel stays stopped and a
  // later play can try again.
  state(c) = CHANNEL_PLAYING;
  S().BraeLibPlayer_channelPriority->data()[c] = priority;
  S().BraeLibPlayer_channelVolume->data()[c] = volume;
  S().BraeLibPlayer_channelLoopCount->data()[c] = loopCount;
  S().BraeLibPlayer_channelSound->data()[c] = sound;
}

void BraeLibPlayer::stopChannel(int32_t c) {
  if (!initialised() || !validChannel(c)) return;
  Object* player = channelPlayer(c);
  if (!player) return;
  g_port.stop(player);
  if (Application::checkPending(0)) return;
  // The player and the sound stay on the channel, so playing the same sound again needs no new
  // player.
  state(c) = CHANNEL_STOPPED;
}

void BraeLibPlayer::pauseChannel(int32_t c) {
  if (!initialised() || !validChannel(c) || state(c) != CHANNEL_PLAYING) return;
  Object* player = channelPlayer(c);
  if (!player) return;
  // A media Player keeps its position when stopped. The separate paused state lets resumeChannel
  // go on from there, whereas startChannel rewinds.
  g_port.stop(player);
  if (Application::checkPending(0)) return;
  state(c) = CHANNEL_PAUSED;
}

// Acts on paused channels only, so a channel that was stopped is not brought back to life.
void BraeLibPlayer::resumeChannel(int32_t c) {
  if (!initialised() || !validChannel(c) || state(c) != CHANNEL_PAUSED) return;
  Object* player = channelPlayer(c);
  if (!player) return;
  g_port.start(player);
  if (Application::checkPending(0)) return;
  state(c) = CHANNEL_PLAYING;
}

void BraeLibPlayer::releaseChannel(int32_t c) {
  if (!initialised() || !validChannel(c)) return;
  if (Object* player = channelPlayer(c)) {
    // Prepared players are kept for reuse, and one that another channel plays keeps playing.
    if (!playingElsewhere(player, c)) {
      g_port.stop(player);
      if (Application::checkPending(0)) return;
    }
    // A player made just for this channel has no other owner in the tables, so it is closed here.
    if (!isPreparedPlayer(player)) {
      g_port.close(player);
      if (Application::checkPending(0)) return;
    }
    S().BraeLibPlayer_channelPlayer->data()[c] = nullptr;
  }
  // Reached only if stop and close left nothing pending; otherwise the channel keeps its player
  // and state. A channel without a player is reset as well.
  state(c) = CHANNEL_EMPTY;
  S().BraeLibPlayer_channelSound->data()[c] = -1;
}

// ---- the game's sound calls ----

void cGame::playSound(int32_t channel, int32_t sound, bool loop) {
  // Reported before the switches are looked at, so a request that is then dropped is still
  // recorded, along with whether its sound was loaded.
  if (UsageRecorder::on() && sound >= 0)
    UsageRecorder::report({UsageRequest::SOUND_PLAY, -1, sound, channel, -1, BraeLibPlayer::isSoundLoaded(sound)});
  GameStatics& s = S();
  // Drops the request only when both switches are off. playMusic and playEffectOn test their own
  // switch before they come here.
  if (s.cGame_skippingCutscene || (!s.cGame_musicOn && !s.cGame_effectsOn)) return;
  BraeLibPlayer::playSound(channel, sound, loop ? 0 : 1, FULL_VOLUME, 0);
}

void cGame::playMusic(int32_t sound, bool loop) {
  if (S().cGame_musicOn && !S().cGame_skippingCutscene) playSound(0, sound, loop);
}

namespace {

// The first of the two effect channels whose player does not play gets the effect; with both
// playing it is dropped. A failed query prints its trace and requests nothing.
void playEffectOn(int32_t first, int32_t second, int32_t sound) {
  // A queued effect does not count as playing until updateSound has started it. Two effects
  // requested before that go to the same channel, and the second cancels the first, as both have
  // priority 0.
  GameStatics& s = S();
  if (!s.cGame_effectsOn || s.cGame_skippingCutscene) return;
  const bool firstBusy = BraeLibPlayer::isChannelPlaying(first);
  Application::checkPending(1);
  if (catchException(true) || Application::getPendingException()) return;
  if (!firstBusy) {
    cGame::playSound(first, sound, false);
    return;
  }
  const bool secondBusy = BraeLibPlayer::isChannelPlaying(second);
  Application::checkPending(1);
  if (catchException(true) || Application::getPendingException()) return;
  if (!secondBusy) cGame::playSound(second, sound, false);
}

}  // namespace

// The two effect calls differ only in which channel is tried first.
void cGame::playEffect(int32_t sound) { playEffectOn(1, 2, sound); }

void cGame::playEffectChannel2First(int32_t sound) { playEffectOn(2, 1, sound); }

void cGame::stopSoundIfMusicOn(int32_t channel) {
  // Only queues the stop; the channel falls silent when updateSound next runs.
  if (S().cGame_musicOn) BraeLibPlayer::stopSound(channel);
}

void cGame::stopMusicAndEffects() {
  for (int32_t channel = 0; channel < 3; ++channel) stopSoundIfMusicOn(channel);
}

// The result is a sound number. Levels 4 and 5, and those above 7, take the default of 4.
int32_t cGame::getLevelMusic() {
  switch (S().cGame_level) {
    case 0:
    case 1:
    case 6: return 1;
    case 2:
    case 3:
    case 7: return 2;
    default: return 4;
  }
}
