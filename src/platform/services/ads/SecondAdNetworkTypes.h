// Error kinds and show completion states of the simulated second ad network's SDK.
#pragma once

enum class SecondAdNetworkInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };

enum class SecondAdNetworkLoadError { Unknown, Initialize, InternalError, InvalidArgument, NoFill, Timeout };

enum class SecondAdNetworkShowError {
    Unknown,
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError
};

enum class SecondAdNetworkShowCompletionState { Skipped, Completed, Unknown };

const char* SecondAdNetworkShowCompletionStateName(SecondAdNetworkShowCompletionState state);
