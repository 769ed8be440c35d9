// The fighters' pictures as the fight shows them: every frame laid on an empty arena at the
// place the fight puts it, and Korvax's fight frames beside his portrait. A contact sheet of
// every frame in place is kept among the test run's artifacts.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include "beside_this_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// The arena's inside and the fight's positions, in twips (15 to the pixel), measured from the
// arena's inner top-left corner. The arena clips whatever lies outside it.
constexpr double kTwipsPerPixel = 15;
constexpr double kArenaWidth = 5835;
constexpr double kArenaHeight = 2955;
constexpr double kHeroStartLeft = 4920;
constexpr double kHeroRestartLeft = 4800;
constexpr double kHeroTop = 1800;
constexpr double kHeroStep = 35;
constexpr double kJumpRise = 400;
constexpr double kDuckDrop = 200;
constexpr double kPunchLunge = 250;
constexpr double kHitPushBack = 500;
constexpr double kOpponentStartLeft = 120;
constexpr double kOpponentTop = 1920;
constexpr double kOpponentStep = 45;
// Where the opponent's approach stops when the hero stands where the fight opens.
constexpr double kOpponentClosest = 4260;
constexpr double kOpponentPunchStep = 250;

// The floor both fighters stand on: the lowest arena row the hero's standing frame reaches at
// his standing height (73 rows from row 120). No lower line could show his boots.
constexpr int kFloorRow = 192;

int pixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

const QRgb kBlack = qRgb(0, 0, 0);

QImage frame(const std::string& file)
{
    return QImage(QString::fromStdString(":/assets/fight/" + file))
        .convertToFormat(QImage::Format_RGB32);
}

// One frame where the fight shows it: its top-left corner, and how far above the floor the
// feet are there.
struct Shown {
    const char* what;
    const char* file;
    double left;
    double top;
    double lift = 0;
};

const Shown kShown[] = {
    {"hero at the start", "hero_standing.bmp", kHeroStartLeft, kHeroTop},
    {"hero idle", "hero_idle.bmp", kHeroRestartLeft, kHeroTop},
    {"hero walking", "hero_idle.bmp", kHeroRestartLeft - kHeroStep, kHeroTop},
    {"hero walking, last step", "hero_standing.bmp", kHeroRestartLeft - kHeroStep, kHeroTop},
    {"hero jumping", "hero_jump.bmp", kHeroRestartLeft, kHeroTop - kJumpRise, kJumpRise},
    {"hero ducking", "hero_duck.bmp", kHeroStartLeft, kHeroTop + kDuckDrop},
    {"hero punching", "hero_punch.bmp", kHeroStartLeft - kPunchLunge, kHeroTop},
    {"hero kicking", "hero_kick.bmp", kHeroStartLeft, kHeroTop},
    {"hero blocking", "hero_block.bmp", kHeroStartLeft, kHeroTop},
    {"hero hurt", "hero_hurt.bmp", kHeroStartLeft, kHeroTop},
    {"opponent at the start", "opponent_idle.bmp", kOpponentStartLeft, kOpponentTop},
    {"opponent walking", "opponent_step.bmp", kOpponentStartLeft + kOpponentStep, kOpponentTop},
    {"opponent close", "opponent_idle.bmp", kOpponentClosest, kOpponentTop},
    {"opponent kicking", "opponent_kick.bmp", kOpponentClosest, kOpponentTop},
    {"opponent punching", "opponent_punch.bmp", kOpponentStartLeft - kOpponentPunchStep,
     kOpponentTop},
    {"opponent hurt", "opponent_hurt.bmp", kOpponentClosest, kOpponentTop},
};

// An empty arena with the frame drawn at its place, clipped to the arena as the fight clips it.
QImage inArena(const QImage& picture, double left, double top)
{
    QImage arena(pixels(kArenaWidth), pixels(kArenaHeight), QImage::Format_RGB32);
    arena.fill(kBlack);
    QPainter painter(&arena);
    painter.drawImage(pixels(left), pixels(top), picture);
    return arena;
}

// Every frame is drawn on black: a pixel of any other colour belongs to the figure.
int figurePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) != kBlack ? 1 : 0;
        }
    }
    return count;
}

int lowestFigureRow(const QImage& image)
{
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != kBlack) {
                return y;
            }
        }
    }
    return -1;
}

// A picture of one frame in place: the arena's lower rows around the frame, enlarged.
struct Snapshot {
    std::string caption;
    QImage arena;
    int frameColumn;
};

// Every frame in place, side by side, with the floor marked on each side, for a person to look
// at.
void keepContactSheet(const std::vector<Snapshot>& snapshots)
{
    constexpr int kScale = 3;
    constexpr int kColumns = 4;
    constexpr int kGap = 12;
    constexpr int kCaption = 18;
    constexpr int kMargin = 8;  // arena columns shown before the frame's left edge
    constexpr QSize kCrop(110, 120);
    const int floorY = kCaption + (kFloorRow - (pixels(kArenaHeight) - kCrop.height())) * kScale;
    const QSize panel(kCrop.width() * kScale, kCaption + kCrop.height() * kScale);
    const int rows = (static_cast<int>(snapshots.size()) + kColumns - 1) / kColumns;
    QImage sheet(kGap + kColumns * (panel.width() + kGap), kGap + rows * (panel.height() + kGap),
                 QImage::Format_RGB32);
    sheet.fill(QColor(70, 90, 110));
    QPainter painter(&sheet);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    painter.setPen(Qt::white);
    for (size_t i = 0; i < snapshots.size(); ++i) {
        const Snapshot& shot = snapshots[i];
        const QPoint at(kGap + static_cast<int>(i % kColumns) * (panel.width() + kGap),
                        kGap + static_cast<int>(i / kColumns) * (panel.height() + kGap));
        const int left =
            std::clamp(shot.frameColumn - kMargin, 0, shot.arena.width() - kCrop.width());
        const QImage crop =
            shot.arena.copy(QRect(QPoint(left, shot.arena.height() - kCrop.height()), kCrop));
        painter.drawText(at + QPoint(0, kCaption - 5), QString::fromStdString(shot.caption));
        painter.drawImage(QRect(at + QPoint(0, kCaption), crop.size() * kScale), crop);
        painter.fillRect(at.x() - kGap / 2, at.y() + floorY + kScale, kGap / 2, 1, Qt::yellow);
        painter.fillRect(at.x() + panel.width(), at.y() + floorY + kScale, kGap / 2, 1, Qt::yellow);
    }
    painter.end();
    const std::filesystem::path artifacts =
        skylantern::testing::besideThisProgram(SKYLANTERN_ARTIFACTS_DIR);
    std::filesystem::create_directories(artifacts);
    sheet.save(QString::fromStdString((artifacts / "fight_frames.png").string()));
}

TEST(FighterFrames, standOnTheFloorWholeWhereverTheFightShowsThem)
{
    std::vector<Snapshot> snapshots;
    for (const Shown& shown : kShown) {
        SCOPED_TRACE(shown.what);
        const QImage picture = frame(shown.file);
        ASSERT_FALSE(picture.isNull()) << shown.file;
        const QImage arena = inArena(picture, shown.left, shown.top);
        EXPECT_NEAR(lowestFigureRow(arena), kFloorRow - pixels(shown.lift), 1)
            << "the feet are off the floor";
        EXPECT_EQ(figurePixels(arena), figurePixels(picture)) << "the arena cuts off the figure";
        snapshots.push_back({std::string(shown.what) + ", Left "
                                 + std::to_string(static_cast<int>(shown.left)) + ", Top "
                                 + std::to_string(static_cast<int>(shown.top)),
                             arena, pixels(shown.left)});
    }
    keepContactSheet(snapshots);
}

TEST(FighterFrames, theIdleCanvasShowsTheHeroExactlyAsHisStandingFrameDoes)
{
    const QImage idle = frame("hero_idle.bmp");
    const QImage standing = frame("hero_standing.bmp");
    ASSERT_FALSE(idle.isNull());
    ASSERT_FALSE(standing.isNull());
    EXPECT_EQ(idle.copy(standing.rect()), standing) << "switching frames would make him jump";
    QImage rest = idle;
    QPainter(&rest).fillRect(standing.rect(), kBlack);
    EXPECT_EQ(figurePixels(rest), 0) << "the idle canvas holds more than the standing hero";
}

// The hit that wins the match pushes the hero out over the arena's right-hand edge.
TEST(FighterFrames, aWinningHitKeepsMostOfTheHeroInView)
{
    const QImage idle = frame("hero_idle.bmp");
    ASSERT_FALSE(idle.isNull());
    const int inView = figurePixels(inArena(idle, kHeroStartLeft + kHitPushBack, kHeroTop));
    EXPECT_GT(inView * 2, figurePixels(idle)) << "pushed to the arena's edge, he all but vanishes";
}

std::map<QRgb, int> colourCounts(const QImage& image)
{
    std::map<QRgb, int> counts;
    const QImage plain = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            ++counts[plain.pixel(x, y)];
        }
    }
    return counts;
}

// The colours of a fight frame's figure inside its silhouette: pixels on its edge carry the
// outline every fighter has and are left out.
std::map<QRgb, int> colourCountsWithin(const QImage& frame)
{
    std::map<QRgb, int> counts;
    for (int y = 1; y + 1 < frame.height(); ++y) {
        for (int x = 1; x + 1 < frame.width(); ++x) {
            const bool inside = frame.pixel(x, y) != kBlack && frame.pixel(x - 1, y) != kBlack
                                && frame.pixel(x + 1, y) != kBlack
                                && frame.pixel(x, y - 1) != kBlack
                                && frame.pixel(x, y + 1) != kBlack;
            if (inside) {
                ++counts[frame.pixel(x, y)];
            }
        }
    }
    return counts;
}

QRgb commonest(const std::map<QRgb, int>& counts)
{
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

std::string name(QRgb colour) { return QColor(colour).name().toStdString(); }

// One character, one palette: the fight paints Korvax only with colours his portrait shows, and
// the colour that covers most of the portrait (his armour) covers most of him in the fight too.
TEST(Korvax, isPaintedForTheFightWithThePortraitsColours)
{
    const QImage portrait(QStringLiteral(":/assets/story/villain_portrait.gif"));
    ASSERT_FALSE(portrait.isNull());
    const std::map<QRgb, int> portraitColours = colourCounts(portrait);
    std::map<QRgb, int> fightColours;
    std::map<QRgb, int> fightColoursWithin;
    for (const char* file : {"opponent_idle.bmp", "opponent_step.bmp", "opponent_kick.bmp",
                             "opponent_punch.bmp", "opponent_hurt.bmp"}) {
        const QImage picture = frame(file);
        ASSERT_FALSE(picture.isNull()) << file;
        for (const auto& [colour, count] : colourCounts(picture)) {
            if (colour != kBlack) {
                fightColours[colour] += count;
            }
        }
        for (const auto& [colour, count] : colourCountsWithin(picture)) {
            fightColoursWithin[colour] += count;
        }
    }
    for (const auto& [colour, count] : fightColours) {
        EXPECT_TRUE(portraitColours.contains(colour))
            << name(colour) << " (" << count << " pixels) is not a colour of the portrait";
    }
    ASSERT_FALSE(fightColours.empty());
    EXPECT_EQ(name(commonest(fightColoursWithin)), name(commonest(portraitColours)))
        << "his armour in the fight is not the portrait's";
}

}  // namespace
