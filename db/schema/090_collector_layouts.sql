-- Layouts of the files exchanged with portable data collectors. Their statements are
-- stored as written for the module (Oracle dialect); the module translates them when it runs
-- them.
SET search_path = pg_catalog;

-- Import layouts. origem 'CO': collector layouts. formato 'TEXTO': fixed-width text read by
-- the module; any other value: the desktop-table driver that reads the converted file.
CREATE TABLE IF NOT EXISTS zelta_ven.layout_imp (
  id_layout_imp   numeric(8)    NOT NULL,
  descricao       varchar(100)  NOT NULL,
  origem          varchar(2)    NOT NULL,
  codigo_empresa  numeric(4)    NOT NULL,
  formato         varchar(20)   NOT NULL,
  CONSTRAINT pk_layout_imp PRIMARY KEY (id_layout_imp),
  CONSTRAINT fk_layout_imp_empresa FOREIGN KEY (codigo_empresa)
    REFERENCES zelta_fis.empresa (codigo_empresa)
);
CREATE INDEX IF NOT EXISTS layout_imp_empresa ON zelta_ven.layout_imp (codigo_empresa, origem);

-- Record types of an import layout: nome is the work table of the text route,
-- criterio_atualizacao selects the staged rows that sql_atualizacao is run for.
CREATE TABLE IF NOT EXISTS zelta_ven.layout_imp_registro (
  id_layout_imp_registro  numeric(8)     NOT NULL,
  id_layout_imp           numeric(8)     NOT NULL,
  nome                    varchar(30)    NOT NULL,
  quebra_linha            numeric(1)     NOT NULL DEFAULT 1,
  criterio_atualizacao    varchar(2000),
  sql_atualizacao         varchar(4000),
  CONSTRAINT pk_layout_imp_registro PRIMARY KEY (id_layout_imp_registro),
  CONSTRAINT fk_layout_imp_registro_layout FOREIGN KEY (id_layout_imp)
    REFERENCES zelta_ven.layout_imp (id_layout_imp) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS layout_imp_registro_layout ON zelta_ven.layout_imp_registro (id_layout_imp);

-- Fields of an import record type at fixed positions (from 1). tipo: 'C' text, 'N' number,
-- 'D' date; formato: the TO_NUMBER or TO_DATE format (a V marks implied decimals).
CREATE TABLE IF NOT EXISTS zelta_ven.layout_imp_campo (
  id_layout_imp_campo     numeric(8)   NOT NULL,
  id_layout_imp_registro  numeric(8)   NOT NULL,
  nome                    varchar(30)  NOT NULL,
  tipo                    varchar(1)   NOT NULL,
  tamanho                 numeric(4)   NOT NULL,
  formato                 varchar(30),
  posicao_inicial         numeric(5)   NOT NULL,
  CONSTRAINT pk_layout_imp_campo PRIMARY KEY (id_layout_imp_campo),
  CONSTRAINT fk_layout_imp_campo_registro FOREIGN KEY (id_layout_imp_registro)
    REFERENCES zelta_ven.layout_imp_registro (id_layout_imp_registro) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS layout_imp_campo_registro ON zelta_ven.layout_imp_campo (id_layout_imp_registro);

-- Export layouts. destino 'CO': collector layouts. sql: the data query; prefixo and
-- extensao: the output file; sql_atualizacao: a statement run after a text export.
CREATE TABLE IF NOT EXISTS zelta_ven.layout_exp (
  id_layout_exp    numeric(8)     NOT NULL,
  descricao        varchar(100)   NOT NULL,
  destino          varchar(2)     NOT NULL,
  codigo_empresa   numeric(4)     NOT NULL,
  formato          varchar(20)    NOT NULL,
  sql              varchar(4000)  NOT NULL,
  prefixo          varchar(30)    NOT NULL,
  extensao         varchar(10),
  sql_atualizacao  varchar(4000),
  CONSTRAINT pk_layout_exp PRIMARY KEY (id_layout_exp),
  CONSTRAINT fk_layout_exp_empresa FOREIGN KEY (codigo_empresa)
    REFERENCES zelta_fis.empresa (codigo_empresa)
);
CREATE INDEX IF NOT EXISTS layout_exp_empresa ON zelta_ven.layout_exp (codigo_empresa, destino);

-- Record types of an export layout, written in ascending ordem. registro 'N': once, from
-- the first data row; otherwise one record per data row.
CREATE TABLE IF NOT EXISTS zelta_ven.layout_exp_registro (
  id_layout_exp_registro  numeric(8)   NOT NULL,
  id_layout_exp           numeric(8)   NOT NULL,
  ordem                   numeric(4)   NOT NULL,
  nome                    varchar(30)  NOT NULL,
  registro                varchar(1)   NOT NULL DEFAULT 'S',
  quebra_linha            numeric(1)   NOT NULL DEFAULT 1,
  CONSTRAINT pk_layout_exp_registro PRIMARY KEY (id_layout_exp_registro),
  CONSTRAINT fk_layout_exp_registro_layout FOREIGN KEY (id_layout_exp)
    REFERENCES zelta_ven.layout_exp (id_layout_exp) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS layout_exp_registro_layout ON zelta_ven.layout_exp_registro (id_layout_exp, ordem);

-- Fields of an export record type. tipo 'V': the data query's column named by conteudo;
-- anything else: conteudo is a constant. formato: TO_CHAR format of numbers and dates.
CREATE TABLE IF NOT EXISTS zelta_ven.layout_exp_campo (
  id_layout_exp_campo     numeric(8)    NOT NULL,
  id_layout_exp_registro  numeric(8)    NOT NULL,
  nome                    varchar(30)   NOT NULL,
  tipo                    varchar(1)    NOT NULL,
  conteudo                varchar(200),
  tamanho                 numeric(4)    NOT NULL,
  formato                 varchar(30),
  ordem                   numeric(4)    NOT NULL,
  CONSTRAINT pk_layout_exp_campo PRIMARY KEY (id_layout_exp_campo),
  CONSTRAINT fk_layout_exp_campo_registro FOREIGN KEY (id_layout_exp_registro)
    REFERENCES zelta_ven.layout_exp_registro (id_layout_exp_registro) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS layout_exp_campo_registro ON zelta_ven.layout_exp_campo (id_layout_exp_registro);
