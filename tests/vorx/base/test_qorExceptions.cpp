#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorUtils.h"
#include "expectRaises.h"

using namespace vorx;

namespace {

class E1 : public Exception {
public:
    using Exception::Exception;
};

class EShown : public EWithHiddenClassName {
public:
    using EWithHiddenClassName::EWithHiddenClassName;
};

}  // namespace

TEST(Exceptions, ExceptMessageShowsTheClassUnlessItIsHidden) {
    EXPECT_EQ(exceptMessage(E1("m")), "Exception \"E1\" : \r\nm");
    EXPECT_EQ(exceptMessage(E1("")), "Exception \"E1\"");
    EXPECT_EQ(exceptMessage(EShown("m")), "m");
    EXPECT_EQ(exceptMessage(EShown("")), "Exception \"EShown\"");
    EXPECT_EQ(exceptMessage(std::runtime_error("r")), "Exception \"runtime_error\" : \r\nr");
    // Whatever was thrown, even no exception object at all.
    EXPECT_EQ(exceptMessage(std::make_exception_ptr(42)), "Exception \"unknown\"");
    EXPECT_EQ(exceptMessage(std::make_exception_ptr(E1("x"))), "Exception \"E1\" : \r\nx");
}

TEST(Exceptions, InputOutputCodesAddTheirMeaning) {
    EXPECT_EQ(exceptMessage(EInOutError("m", 103)), "Exception \"EInOutError\" : \r\nm (File not open)");
    EXPECT_EQ(exceptMessage(EInOutError("m", 100)), "Exception \"EInOutError\" : \r\nm (Eof)");
    EXPECT_EQ(exceptMessage(EInOutError("m", ENOENT)),
              "Exception \"EInOutError\" : \r\nm (" + std::string(std::strerror(ENOENT)) + ")");
    EXPECT_EQ(exceptMessage(EInOutError("m", 108)), "Exception \"EInOutError\" : \r\nm");
}

TEST(Exceptions, CheckInternalErrorAndOsCheck) {
    expectRaises<ECheckFailed>([&] { check(false, "PuInit0"); }, "PuInit0");
    EXPECT_NO_THROW(check(true, "x"));
    EXPECT_STREQ(EInternalError("x").what(), "Internal error (submit a bugreport!): x");
    EXPECT_STREQ(EInternalError::createFmt("%d of %s", {3, "y"}).what(),
                 "Internal error (submit a bugreport!): 3 of y");

    errno = ENOENT;
    try {
        osCheck(false, "Opening");
        FAIL();
    } catch (const EOSError& e) {
        EXPECT_EQ(e.errorCode, ENOENT);
        EXPECT_EQ(e.message(), "Opening: " + std::string(std::strerror(ENOENT)));
    }
}

TEST(Exceptions, ArrayPositionsAndIff) {
    EXPECT_EQ(arrayPosStr("b", {"a", "b", "b"}), 1);
    EXPECT_EQ(arrayPosStr("B", {"a", "b"}), -1);
    EXPECT_EQ(arrayPosText("B", {"a", "b"}, true), 1);
    EXPECT_EQ(arrayPosText("B", {"a", "b"}, false), -1);
    EXPECT_EQ(iff(true, 1, 2), 1);
    EXPECT_EQ(iff(false, std::string("a"), std::string("b")), "b");
}
