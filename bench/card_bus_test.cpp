// The card model's bus: when each request is answered, for requests coming at given times.

#include "CardBus.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

struct Request {
    std::int64_t comesAt;
    std::uint64_t bytes;
    std::int64_t answeredAt;
};

struct BusCase {
    const char* name;
    std::int64_t answerNs;
    double bytesPerSecond;
    std::vector<Request> requests;
};

void PrintTo(const BusCase& c, std::ostream* os)
{
    *os << c.name;
}

class CardBusTest : public testing::TestWithParam<BusCase> {};

TEST_P(CardBusTest, AnswersEachRequestInTurn)
{
    const BusCase& c = GetParam();
    CCardBus bus(c.answerNs, c.bytesPerSecond);
    for (const Request& request : c.requests)
        EXPECT_EQ(bus.Take(request.comesAt, request.bytes), request.answeredAt) << "request at " << request.comesAt;
}

// 25 MB/s: 25 bytes a microsecond, so 25'000 bytes take 1 ms.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardBusTest,
    testing::Values(
        BusCase {"AnswerTimeAlone", 500'000, 0, {{0, 131072, 500'000}, {2'000'000, 4096, 2'500'000}}},
        BusCase {"TransferAtTheRate", 500'000, 25e6, {{0, 25'000, 1'500'000}, {10'000'000, 250'000, 20'500'000}}},
        BusCase {"LaterRequestsQueueBehind", 500'000, 25e6,
                 {{0, 25'000, 1'500'000}, {100'000, 25'000, 3'000'000}, {200'000, 0, 3'500'000}}},
        BusCase {"AnIdleBusStartsAtTheRequest", 2'000'000, 25e6, {{0, 50'000, 4'000'000}, {9'000'000, 50'000, 13'000'000}}},
        BusCase {"EmptyRequestsPayTheAnswerTime", 20'000'000, 25e6, {{0, 0, 20'000'000}, {0, 0, 40'000'000}}}),
    [](const testing::TestParamInfo<BusCase>& info) { return std::string(info.param.name); });

// Requests of another answer time (a look-up beside the reads) queue on the same bus.
TEST(CardBusRequests, OtherAnswerTimesShareTheBus)
{
    CCardBus bus(500'000, 25e6);
    EXPECT_EQ(bus.Take(0, 0, 20'000'000), 20'000'000);
    EXPECT_EQ(bus.Take(1'000'000, 25'000), 21'500'000);
    EXPECT_EQ(bus.Take(1'000'000, 0, 20'000'000), 41'500'000);
}

} // namespace
