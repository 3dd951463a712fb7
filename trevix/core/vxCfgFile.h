#pragma once
namespace trevix { class TcfgFile { public: virtual ~TcfgFile() = default; }; class TvxFile; }
