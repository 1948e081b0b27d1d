#include "PairPresenter.h"

#include "MainDlgControls.h"
#include "MapPanel.h"
#include "PictureLayout.h"
#include "TelemetryPresenter.h"
#include "VideoViewBase.h"

#include "app/ResourceManager.h"
#include "app/XTrackBarCtrl.h"
#include "card/CardFileCall.h"

#include <QFileInfo>

#include <algorithm>

namespace {
constexpr int kCannotPlayText = 12022;
// "%1" the file's name, on a line of its own.
constexpr int kFrontCannotPlayText = 12025;
constexpr int kFrontEndedEarlyText = 12026;
constexpr int kRearCannotPlayText = 12027;
} // namespace

PairPresenter::PairPresenter(PairPlayback& playback, MainDlgControls& controls, PictureLayout& pictures,
                             TelemetryPresenter& telemetry, MapPanel& mapPanel)
    : m_playback(playback), m_controls(controls), m_pictures(pictures), m_telemetry(telemetry), m_mapPanel(mapPanel)
{
}

void PairPresenter::SetViews(CVideoViewBase* front, CVideoViewBase* rear)
{
    m_frontView = front;
    m_rearView = rear;
    m_cannotPlayNotice.Attach(front);
    m_rearViewNotice.Attach(rear);
    Connect();
}

void PairPresenter::Connect()
{
    connect(&m_playback, &PairPlayback::rateChanged, this, &PairPresenter::ShowRate);
    connect(&m_playback, &PairPlayback::seekableChanged, this, &PairPresenter::ShowSeekable);
    connect(&m_playback, &PairPlayback::positionChanged, this, &PairPresenter::FollowPosition);
    connect(&m_playback, &PairPlayback::sought, this, &PairPresenter::ShowSought);
    connect(&m_playback, &PairPlayback::started, this, &PairPresenter::StartPlayback);
    connect(&m_playback, &PairPlayback::frontCannotPlay, this, &PairPresenter::ShowRearInPlaceOfFront);
    connect(&m_playback, &PairPlayback::frontEndedEarly, this, [this](const QString& frontPath) {
        ShowFileNotice(m_cannotPlayNotice, kFrontEndedEarlyText, frontPath);
    });
    connect(&m_playback, &PairPlayback::rearCannotPlay, this, [this](const QString& rearPath) {
        ShowFileNotice(m_rearViewNotice, kRearCannotPlayText, rearPath);
    });
    connect(&m_playback, &PairPlayback::failed, this, [this] { ShowIdleWith(kCannotPlayText); });
    connect(&m_playback, &PairPlayback::cardSilent, this, &PairPresenter::ShowCardSilent);
    connect(&m_playback, &PairPlayback::openingHeld, this, &PairPresenter::ShowOpening);
}

// --- Opening a pair ----------------------------------------------------------------------

bool PairPresenter::Open(const QString& path, bool isFront)
{
    m_telemetry.Stop();
    m_cannotPlayNotice.Hide();
    m_rearViewNotice.Hide();
    m_pictures.PlaceViewsForOpen();
    // Also for a rear file that takes the place of a broken front one: its telemetry is read.
    // Nothing of the last pair's readout stays: the marker goes until a fix of this one.
    return m_playback.Open(path, isFront, [this](const QString& frontPath) {
        m_pictures.ResetForPair(m_playback.GetPairState());
        m_controls.SeekBar()->SetRange(0, 0, 0);
        m_telemetry.ResetForOpen();
        m_mapPanel.ClearMarker();
        // A front recording without telemetry of its own (its index cut off) shows its rear's.
        m_telemetry.Read(frontPath, m_playback.RearPath());
    });
}

void PairPresenter::StartPlayback()
{
    m_pictures.FitPicturesToViews();
    if (!m_frontViewShown) {
        m_frontViewShown = true;
        m_frontView->show();
    }
    m_controls.ShowPlayPauseFor(m_playback.StateAsAsked());
    m_telemetry.Start();
}

// --- Notices -----------------------------------------------------------------------------

void PairPresenter::ShowRearInPlaceOfFront(const QString& frontPath)
{
    // The rear recording plays in the large place, where a front one alone would; the small
    // view, idle, tells why the front one does not.
    m_pictures.PlaceViewsForOpen();
    ShowFileNotice(m_rearViewNotice, kFrontCannotPlayText, frontPath);
}

void PairPresenter::ShowFileNotice(ViewNotice& notice, int textId, const QString& path)
{
    notice.Show(GetText(textId).arg(QFileInfo(path).fileName()));
    // The view's player was closed: it shows its idle picture under the notice.
    m_frontView->update();
    m_rearView->update();
}

void PairPresenter::ShowIdleWith(int textId)
{
    // Both views show their idle pictures, the large one with the reason.
    m_controls.ShowPlayButton(true);
    m_rearViewNotice.Hide();
    m_cannotPlayNotice.Show(GetText(textId));
    m_frontView->update();
    m_rearView->update();
}

void PairPresenter::ShowOpening()
{
    // A quick opening keeps the last pair's pictures until the new ones come, so that paging
    // through a card does not flash black; one the card keeps shows none of the last pair
    // beside a bar already at the new pair's start.
    m_frontView->ClearPicture();
    m_rearView->ClearPicture();
}

void PairPresenter::ShowCardSilent(bool silent)
{
    // The held views keep their pictures under the notice, and the bar stands with them; once
    // the card answers, the notice goes and the pair plays on by itself.
    // Over the views that play: another view's notice (a front that ended early, a rear that
    // cannot be played) stays as it is.
    const QString text = GetText(kCardNotAnsweringText);
    for (ViewNotice* notice : {m_playback.FrontViewPlays() ? &m_cannotPlayNotice : nullptr,
                               m_playback.RearViewPlays() ? &m_rearViewNotice : nullptr}) {
        if (!notice)
            continue;
        if (silent)
            notice->Show(text);
        else if (notice->IsShown() && notice->Text() == text)
            notice->Hide();
    }
}

// --- Position bar and rate ---------------------------------------------------------------

void PairPresenter::ShowSeekable(bool seekable, std::int64_t value)
{
    CxTrackBarCtrl* bar = m_controls.SeekBar();
    if (seekable) {
        // The pair starts where the bar stands.
        std::int64_t standsAt = 0;
        bar->GetPos(&standsAt);
        bar->setEnabled(true);
        bar->SetRange(0, value, standsAt);
    } else {
        bar->SetPos(value, -1);
        bar->setEnabled(false);
    }
}

void PairPresenter::ShowRate(bool doubleRate)
{
    m_controls.SetLabelText(IDC_RATE_LABEL, doubleRate ? QStringLiteral("2x") : QStringLiteral("1x"));
}

void PairPresenter::FollowPosition(std::int64_t position, std::int64_t duration)
{
    if (duration <= 0)
        return;
    CxTrackBarCtrl* bar = m_controls.SeekBar();
    if (bar->GetRangeMax() != duration) // an engine may know the length only once playing
        bar->SetRange(0, duration, std::clamp<std::int64_t>(position, 0, duration));
    if (position < 0 || position >= duration) {
        if (!bar->IsDragging())
            bar->SetPos(position, -1);
        return;
    }
    bar->SetPos(position, -1);
    m_telemetry.MoveGraphCursor(position);
    m_pictures.FitNewlyKnownPictures();
}

void PairPresenter::ShowSought(std::int64_t position)
{
    m_controls.SeekBar()->SetPos(position, -1);
    m_telemetry.MoveGraphCursor(position);
}
