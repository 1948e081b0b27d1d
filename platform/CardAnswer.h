#pragma once
// How a call on a card came back. A card that holds a call for seconds (it stalls, or stopped)
// has not failed: what it holds is whole and may be read once it answers again. So "does not
// answer" is an outcome of its own, never taken for damage: a reader waits it out or says so,
// and only Failed means the card answered with an error.

enum class CardAnswer {
    Answered,     // the call came back with the card's answer
    Failed,       // the card answered with an error (or the call itself failed)
    NotAnswering, // the card held the call and it was let go, or the card is silent (CCardState)
};
