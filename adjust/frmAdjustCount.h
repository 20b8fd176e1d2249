#pragma once

#include "host/CountingOptions.h"

#include <QDialog>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace Ui {
class frmAdjustCount;
}

namespace countwell {

namespace counting {
struct Adjustment;
struct ProductFill;
} // namespace counting

// "Adjust Physical Count": pick a location, check a product, type the counted
// quantity and a justification, save the correction.
class frmAdjustCount : public QDialog {
    Q_OBJECT
public:
    // The window, created on first use and reused while the application object lives.
    static frmAdjustCount& instance();

    // Runs the opening sequence (its errors reach the caller and the window does not
    // appear), shows the window modally and returns when it has closed.
    void ShowModal();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit frmAdjustCount(QWidget* parent = nullptr);
    ~frmAdjustCount() override;

    void Load();   // the opening sequence
    void Unload(); // the closing log line
    void ClearEntry();

    // Field checks; false keeps the focus in the field.
    bool ValidateLocationField();
    bool ValidateProductCode();
    bool ValidateManualCount();
    bool ValidateExpiration();
    bool ValidateRemarks();

    // The product's figures on screen. A typed expiry stays when keepTypedExpiry is set.
    void ShowProductFills(const std::vector<counting::ProductFill>& fills, bool keepTypedExpiry);
    void EmptyProductFigures();
    // What a screen reader says with the manual count: the figures on screen, none in a
    // blind count.
    void DescribeFigures();
    // The short text beside the location combo (and its accessible description) while the
    // name typed is no location the clerk can count at; empty text removes it.
    void ShowLocationProblem(const QString& problem);
    // A new product in the boxes: the count, a typed expiry and the batch of the last one go.
    void ForgetEntryOfLastProduct();
    // Reads the figures of the product in the box again at the location in the combo's Tag,
    // keeping the typed count and expiry; empties them when it has no stock row there.
    // false when it has none (or the read failed, which is shown).
    bool RecheckProduct();
    // Whether the figures on screen were read at another location than the one a save posts.
    bool FiguresBelongElsewhere() const;
    // A count that looks like a scanned code is saved only when the clerk says so.
    bool ConfirmCodeLikeCount(const QString& typed, const QString& count);
    // The balance changed under the posting: show it and ask whether to save anyway.
    bool AskSaveDespiteNewBalance(const QString& shownBefore);
    // A save whose answer was lost: reads it back and tells the clerk; true when it was saved.
    bool ReadBackLostSave(const counting::Adjustment& a);
    // Asks whether a count that is a product code or barcode is meant as a count.
    bool AskCodeLikeCount(const QString& typed);

    // The transaction date follows the server's clock until the clerk sets it; a date set
    // stays for the showing, and the window says that the counts are back-dated.
    void FollowClock();
    void TransDateSetByClerk();

    // Commands.
    void cmdOption_Click(int index);
    void Save();
    void ExitWindow();
    void IgnoreEntry();
    void cmdReason_Click();
    void PrintCorrectionReport();

    std::unique_ptr<Ui::frmAdjustCount> ui;
    CountingOptions m_counting; // the host's, read at each opening
    // The location code (Tag) the product's figures were read at; none while no product
    // figures are shown.
    std::optional<QString> m_figuresAt;
    // A code-like count the clerk confirmed, as the box holds it after its check.
    QString m_confirmedCount;
    // The item code whose figures are on screen; empty while none are.
    QString m_loadedItem;
    // Products (location code, item code) counted, or asked to be counted again, since the
    // window opened: in a blind count the next count of one of them is a recount.
    using Counted = std::pair<QString, QString>;
    std::set<Counted> m_countedThisSession;
    std::set<Counted> m_recountAsked;
    // The count as the clerk last typed it, before its check rounded it.
    QString m_typedCount;
    // The server's clock less the workstation's, read at the opening.
    double m_serverAhead = 0;
    QTimer m_clock;
    bool m_dateSetByClerk = false;
    bool m_followingClock = false; // the box is being set to the clock's time
};

} // namespace countwell
