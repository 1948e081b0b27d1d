#pragma once
// What the main window shows of the open pair, and how it opens one: before a pair opens, the
// views back at their places, the swap and zoom of the new pair, an empty position bar and the
// readout reset and read anew; then the position bar, the rate label and the Play and Pause
// buttons as the pair goes, and the notices over the two views (a recording that cannot be
// played, a front one that ended early, a card that does not answer).

#include "PairPlayback.h"
#include "ViewNotice.h"

#include <QObject>
#include <QString>

#include <cstdint>

class CVideoViewBase;
class MainDlgControls;
class MapPanel;
class PictureLayout;
class TelemetryPresenter;

class PairPresenter : public QObject {
    Q_OBJECT
public:
    // The parts outlive the presenter.
    PairPresenter(PairPlayback& playback, MainDlgControls& controls, PictureLayout& pictures,
                  TelemetryPresenter& telemetry, MapPanel& mapPanel);

    // The two views, made once (hidden until the first pair starts), and from then on what the
    // pair tells is shown.
    void SetViews(CVideoViewBase* front, CVideoViewBase* rear);

    // Opens path's pair (see PairPlayback::Open) with the views, bar and readout reset.
    bool Open(const QString& path, bool isFront);

    // Over the front view: that the recording cannot be played, that the card does not answer,
    // or, while the rear recording plays on alone, that the front one ended early.
    const ViewNotice& CannotPlayNotice() const { return m_cannotPlayNotice; }
    // Over the rear view: that the front one cannot be played (the rear plays in its place),
    // or that the rear one cannot be played beside a playing front one.
    const ViewNotice& RearViewNotice() const { return m_rearViewNotice; }

private:
    void Connect();
    void StartPlayback();
    void ShowRearInPlaceOfFront(const QString& frontPath);
    // The notice's text of textId names the file of path.
    void ShowFileNotice(ViewNotice& notice, int textId, const QString& path);
    // Both views idle, the large one with the text's reason.
    void ShowIdleWith(int textId);
    // The held views say that the card does not answer (true) until it does (false).
    void ShowCardSilent(bool silent);
    // The opening pair waits for the card: the views drop the last pair's pictures.
    void ShowOpening();
    void ShowSeekable(bool seekable, std::int64_t value);
    void ShowRate(bool doubleRate);
    void FollowPosition(std::int64_t position, std::int64_t duration);
    void ShowSought(std::int64_t position);

    PairPlayback& m_playback;
    MainDlgControls& m_controls;
    PictureLayout& m_pictures;
    TelemetryPresenter& m_telemetry;
    MapPanel& m_mapPanel;
    CVideoViewBase* m_frontView = nullptr;
    CVideoViewBase* m_rearView = nullptr;
    bool m_frontViewShown = false;
    ViewNotice m_cannotPlayNotice;
    ViewNotice m_rearViewNotice;
};
