// The signature library and the stamp library.
#pragma once

class Sign_Library {};
class Stamp_Library {};
