#pragma once

#include <QVariant>
#include <optional>

namespace zlv {

class Dataset;
class MessageService;
class Tdm;

// The fee total: the four amounts less the amount to be returned, an empty amount counting as 0.
// Empty when an amount is not a number.
std::optional<double> feeTotal(const Dataset& ds, int row);

// Attaches the fee rules to dm's datasets: the store rule of `tblcharge` (a fee belongs to the
// current student; date, payer and receiver are required) and the total `calc` of `tblcharge`
// and `aqchar`. Safe to call more than once.
void installFeeRules(Tdm& dm, MessageService& messages);

// The store rule on its own, for tests and for the fee window.
bool tblchargeBeforePost(Tdm& dm, MessageService& messages, Dataset& ds);

} // namespace zlv
