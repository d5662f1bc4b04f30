#pragma once

#include "src/errors/base_errors.h"

namespace kelta
{

// Failures of the locker pilot client. Each carries exactly the text its raiser gives.
KELTA_ERROR_KIND(LockerPilotError, Error);
// The legacy opening service did not confirm the opening, or the request failed.
KELTA_ERROR_KIND(CannotOpenLockercellError, LockerPilotError);
// The REST service answered 503, or could not be reached or read.
KELTA_ERROR_KIND(LockercellServiceUnreachable, LockerPilotError);
// An HTTP error status (other than 503 and 404) of a REST opening request. Deliberately outside the
// LockerPilotError family: callers that treat LockerPilotError as a refusal do not catch it.
KELTA_ERROR_KIND(StovaneLockerPilotError, Error);
// A legacy badge or agent opening whose door opened but whose booking activity could not be written; the text is
// the write's error. Outside the LockerPilotError family too: it is no refusal, the door is open.
KELTA_ERROR_KIND(LockercellOpenedUnrecorded, Error);

} // namespace kelta
