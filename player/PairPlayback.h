#pragma once
// The playback core of the main window: the front and the rear player of the open pair, the
// pair's state, its rate, and when it ends. It opens a recording with its partner of the
// other camera (same name with the other camera letter): the front file plays with sound,
// the rear file muted; a rear file without front partner plays in the front player, and so
// does a rear file whose front partner cannot be played. It follows the time of the leading
// recording's picture shown (polled by timer 257, and from the engine's time events) and
// signals the end of the front recording once per recording, and a recording that cannot be
// played as soon as it is known. A front recording that ends well before its rear one (cut
// short by a power loss) lets the rear play on alone to its own end, which is then the pair's:
// the rear leads from there.
// While the card holds what either recording needs next (as the players' read-ahead tells it),
// opening or open, both engines hold their pictures, and play on by themselves once it is read
// ahead again, unless the user paused meanwhile; past the card's no-answer limit the views say
// so meanwhile (cardSilent). An opening waits so as long as the card keeps it: nothing gives up
// on the card. Each pair handed over has a halt of its own, which every recording's stop
// follows: once the pair is let go (another pair, or it failed) nothing of it waits for the
// card, reads or reaches the views any more. No widgets: the window shows what the signals tell.
//
// Which thread owns what (the UI thread this core and both players' objects; the engines' and
// the card's threads only what they read), how each ends and its time limit: the table in
// docs/card-threads.md.

#include "EngineTiming.h"
#include "MediaPlayer.h"
#include "PairPhaseWatch.h"

#include "platform/ChainedStop.h"

#include <QBasicTimer>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Which files of a recording pair are open.
enum PairState : int {
    PAIR_BOTH = 0,       // front and rear
    PAIR_FRONT_ONLY = 1, // the front file has no rear partner
    PAIR_REAR_ONLY = 2,  // only the rear file: it plays in the front player and view
};

class PairPlayback : public QObject {
    Q_OBJECT
public:
    // Whether a recording file exists, as the folder's scan found it.
    using RecordingLookup = std::function<bool(const QString& path)>;

    explicit PairPlayback(const EngineTiming& timing);
    ~PairPlayback() override;

    // Where Open learns whether a partner exists (without one no partner is ever taken).
    void SetRecordingLookup(RecordingLookup listed) { m_isListed = std::move(listed); }

    // The two players, for the window's life (until Release).
    void SetPlayers(std::unique_ptr<CMediaPlayer> front, std::unique_ptr<CMediaPlayer> rear);
    CMediaPlayer* Front() const { return m_frontPlayer.get(); }
    CMediaPlayer* Rear() const { return m_rearPlayer.get(); }
    // 1 the front player, 2 the rear one.
    CMediaPlayer* PlayerOf(int which) const { return which == 2 ? Rear() : Front(); }
    PairState GetPairState() const { return m_pairState; }
    bool DoubleRate() const { return m_doubleRate; }
    // The player the pair follows: the front one, or the rear one once it plays on alone
    // after its front recording ended early.
    CMediaPlayer* Lead() const { return m_lead ? m_lead : Front(); }
    PairPhase Phase() const { return m_phase; }
    // How the pair's engines stand, with the card and the user's wish: both hold while the card
    // holds what a recording needs.
    CardStance Stance() const { return m_stance; }
    bool WaitsForCard() const { return HoldsForCard(m_stance); }
    // The leading player's state as the user sees it: while the pair holds for the card, what
    // the user last asked (the engines only stand for the card).
    MediaState StateAsAsked() const { return StateAsAsked(Lead()); }
    // The leading recording's length; 0 when unknown or nothing is open.
    std::int64_t Duration() const;
    // The engine's state follows each command at once (the buttons can be read off it).
    bool StateFollowsCommands() const { return !m_timing.reportsTime; }

    // Gets the file the front player is about to open.
    using BeforeOpening = std::function<void(const QString& frontPath)>;
    // Halts what played (rate 1, both players unmuted, nothing seekable, no end on its way;
    // back at 0 when it only halts) and opens path's pair; an empty path only halts. The
    // partner is the listed file of the other camera, never path itself: a file that names
    // the front camera plays as a front file even when its row read no camera.
    // beforeOpening gets the front file once the pair is chosen, before the players open it,
    // and the rear file when that takes the place of a front file that cannot be played.
    // When the front player takes its file the pair starts playing. A front file that cannot
    // be played (refused at once, failing on the player's own thread, or halting the engine
    // before it knew a length) is treated as missing: its rear partner plays alone in the
    // front player (PAIR_REAR_ONLY) and frontCannotPlay tells the broken file. False when the
    // front player refused its file at once and no rear took its place; a player that opens
    // on a thread of its own and fails there makes the pair signal failed later.
    bool Open(const QString& path, bool isFront, const BeforeOpening& beforeOpening = {});
    // The front file of the open pair that could not be played, its rear partner playing in
    // its place; empty otherwise.
    const QString& BrokenFront() const { return m_brokenFront; }
    // The rear file given to the rear player; empty without one.
    const QString& RearPath() const { return m_rearPath; }
    // The front recording ended early and the rear one plays on alone.
    bool RearPlaysOn() const { return m_lead && m_lead == Rear(); }
    // The views that show a recording of the pair now: the front view its leading one (unless
    // the rear plays on alone), the rear view the rear one beside it or playing on alone.
    bool FrontViewPlays() const { return !RearPlaysOn(); }
    bool RearViewPlays() const
    {
        return m_pairState == PAIR_BOTH && (RearPlaysOn() || m_rearPart == RearPart::Opening || m_rearPart == RearPart::Open);
    }
    // The front player has the pair's front recording but has not told that it is open: its
    // picture is still the last recording's.
    bool IsOpening() const { return m_phase == PairPhase::Opening; }

    // Play (true) or Pause of both players (the rear only with a pair); true when the pair is
    // now in that state, or will be in a moment (an engine that follows later, or the pair
    // holding for the card, which follows the wish once the card answers).
    bool SetPlaying(bool play);
    // Rewind and FastForward: 10 s from the position the bar shows; FastForward past the end
    // stops at the engine's margin before it.
    void Rewind(std::int64_t from);
    void FastForward(std::int64_t from);
    // Left (-1) and Right (+1): 3 s back or forward from the leading player's position; not
    // past the end, not below 0.
    void Step(int direction);
    // Both players to ms, as the released position bar asks (no signal).
    void SeekPlayers(std::int64_t ms);
    void SetDoubleRate(bool doubleRate);
    // The front player's volume, 0 to 99 (the rear player stays muted).
    void SetVolume(int level);

    // Pauses the pair while a dialog is open when source was playing; true when it did (then
    // SetPlaying(true) resumes it).
    bool PauseForDialog(CMediaPlayer* source);

    // Timer 257, which follows the position (and watches a time-reporting engine's stop).
    void StartPositionTimer(int milliseconds);
    void StopPositionTimer();
    bool IsPositionTimerActive() const { return m_positionTimer.isActive(); }

    // Stops following and lets both players go; no signal comes after this.
    void Release();

signals:
    void rateChanged(bool doubleRate);
    // The front recording can be sought (value: its length) or not (value: 0, where the next
    // pair starts).
    void seekableChanged(bool seekable, std::int64_t value);
    // The play position of the leading recording while it plays, that of the picture shown
    // (the length may still be unknown: <= 0).
    void positionChanged(std::int64_t position, std::int64_t duration);
    // Both players were moved to position by a jump or a step.
    void sought(std::int64_t position);
    // The volume was set for the first recording the window opened.
    void volumeSet(int level);
    // The pair reached its end (once per recording, after the event that told it): the end of
    // the front recording, or of the rear one that played on after it.
    void ended();
    // The front recording ended more than PairPhaseWatch::kEarlyEndMs before the end of its
    // rear partner: the front player is closed and the rear one plays on alone to its own end.
    void frontEndedEarly(const QString& frontPath);
    // The rear file beside a playing front one cannot be played (refused, failing on the
    // player's own thread, or unreadable while it played): the rear player is closed, and
    // the front recording plays on alone.
    void rearCannotPlay(const QString& rearPath);
    // The players were started on the pair's files (after an open, or with a rear file in
    // the place of a broken front one).
    void started();
    // The front file of a pair cannot be played: its rear partner plays alone in its place,
    // as if the front file were missing (told before the players get the rear file).
    void frontCannotPlay(const QString& frontPath);
    // The front recording cannot be played: the front player could not open it or read it
    // any further, or the engine halted by itself before it knew the recording's length; or
    // the rear recording that took a broken front's place cannot be played either. Both
    // players are closed then, and no end follows.
    void failed();
    // The card has not answered what the held pair needs past its no-answer limit (true), or
    // answers again or the pair went (false). The pair stays held meanwhile.
    void cardSilent(bool silent);
    // The card holds what the opening pair needs before its first pictures: the pictures the
    // views still hold are the last pair's, which the pair no longer shows.
    void openingHeld();

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // How the rear recording beside the front one stands.
    enum class RearPart {
        None,    // no rear recording beside the front one
        Opening, // handed to the rear player, not in yet
        Open,
        Broken,  // it cannot be played: its player is closed, the front plays on alone
    };

    void Halt(bool reopening);
    void HaltPlayers(bool reopening);
    void DropEventsOnTheirWay();
    void Start();
    void ApplyRate();
    void SetSeekable(bool seekable);
    void SeekTo(std::int64_t ms);
    void OnOpened(const CMediaPlayer* player);
    void OnOpenFailed(const CMediaPlayer* player);
    void OnTimeChanged(const CMediaPlayer* player, std::int64_t ms);
    void OnEnded(const CMediaPlayer* player);
    void OnReadFailed(const CMediaPlayer* player);
    void OnRearCannotPlay();
    void OnCardWait(const CMediaPlayer* player, CardWait wait);
    // The players of the open pair that play now: the leading one, and the rear one beside it.
    std::vector<CMediaPlayer*> Playing() const;
    // player's state as the user sees it (see above).
    MediaState StateAsAsked(CMediaPlayer* player) const;
    // Holds both engines, or lets them play on, as the watch's stance says now.
    void ApplyStance();
    void ForgetStance();
    // What the watch sees of the pair now.
    PairReading Reading() const;
    // Does what the watch found; true when the pair plays on (a rear file took a broken
    // front's place).
    bool Act(PairStep step);
    // Gives the chosen files to the players and starts them; false when the front player
    // refused its file at once.
    bool HandOver();
    bool PlayRearInPlaceOfFront();
    void LetRearPlayOn();
    void CloseBothAndFail();
    void SignalEnd();

    const EngineTiming& m_timing;
    std::unique_ptr<CMediaPlayer> m_frontPlayer;
    std::unique_ptr<CMediaPlayer> m_rearPlayer;
    CMediaPlayer* m_lead = nullptr;  // the player the pair follows; null: the front one
    PairState m_pairState = PAIR_BOTH;
    PairPhase m_phase = PairPhase::Idle;
    RearPart m_rearPart = RearPart::None;
    PairPhaseWatch m_watch;
    bool m_doubleRate = false;
    bool m_userPaused = false;      // the user paused the open recording (the engine did not stop by itself)
    bool m_firstOpenVolumeSet = false;
    QBasicTimer m_positionTimer;    // 257
    RecordingLookup m_isListed;
    BeforeOpening m_beforeOpening;  // the last Open's, for a rear that takes a broken front's place
    CardStance m_stance = CardStance::Plays; // as the engines were told
    QString m_frontPath;            // the file handed to the front player
    QString m_rearPath;             // the partner handed to the rear player; empty without one
    QString m_brokenFront;          // the pair's front file that could not be played
    std::optional<CChainedStop> m_pairHalt; // of the pair handed over last, until it is let go
};
